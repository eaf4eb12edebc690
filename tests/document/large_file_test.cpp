// A file large enough that its text stays in the file, in the real main
// window: edited at both ends and saved over itself, with one name and with
// two (which makes the save go in place), every byte comes back; and another
// program writing the file meanwhile is told once, in the error box, while
// the text opened stays whole.
#include <QFile>
#include <QTest>

#include <unistd.h>

#include "platform/interface/exceptions.h"
#include "support/dialog_script.h"
#include "support/files.h"
#include "support/form1_fixture.h"

namespace {

// Some 20 MB of lines: beyond the size from which a file's text stays in it.
QByteArray LargeText(const char* breaks) {
    QByteArray text;
    text.reserve(24 << 20);
    for (int line = 0; line < 400000; ++line)
        text += "line " + QByteArray::number(line) + " of a document too large to be read whole" + breaks;
    return text;
}

QByteArray ReadAll(const std::string& path) { return testsupport::ReadAll(QFile::decodeName(path.c_str())); }

}  // namespace

class LargeFileTest : public QObject, public Form1Fixture {
    Q_OBJECT

    void SaveByMenu() {
        form->Save1->Click();
        QCOMPARE(Status(), path_);
    }

    std::string path_;

private slots:
    void init() {
        QVERIFY(StartForm1());
        path_ = Path("large.txt");
        QVERIFY(testsupport::WriteAll(QFile::decodeName(path_.c_str()), LargeText("\n")));
    }
    void cleanup() { StopForm1(); }

    void EditedAtBothEndsAndSavedOverItselfEveryByteComesBack_data() {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("replaced") << false;
        QTest::newRow("in place, as the file has two names") << true;
    }
    void EditedAtBothEndsAndSavedOverItselfEveryByteComesBack() {
        QFETCH(bool, secondName);
        if (secondName) QCOMPARE(::link(path_.c_str(), Path("other name.txt").c_str()), 0);
        OpenThroughDialog(path_);
        QCOMPARE(Status(), path_);
        Type("<");
        Press(scCtrl | vk::End);
        Type(">");
        const QByteArray expected = "<" + LargeText("\r\n") + ">";
        QCOMPARE(form->RichEdit1->Text().size(), std::size_t(expected.size()));
        SaveByMenu();
        QCOMPARE(ReadAll(path_), expected);
        // The text is still the one edited, read from the old bytes where the
        // save wrote over the file itself.
        QVERIFY(form->RichEdit1->Text() == expected.toStdString());
        Press(scCtrl | 'Z');
        Press(scCtrl | 'Z');
        QVERIFY(form->RichEdit1->Text() == LargeText("\r\n").toStdString());
    }

    void AnotherProgramWritingTheFileIsToldOnceAndTheTextStaysWhole() {
        OpenThroughDialog(path_);
        DialogScript script;
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        {
            QFile file(QFile::decodeName(path_.c_str()));
            QVERIFY(file.open(QIODevice::Append));
            file.write("appended by another program\n");
        }
        QTRY_COMPARE(script.SeenDialogs().size(), std::size_t(1));
        QCOMPARE(script.SeenDialogs()[0].text, platform::ErrorBoxText(platform::FileChangedText(path_)));
        // Told once: a second box would be a dialog the script does not expect.
        // The bytes opened are all still there, so the text saves whole.
        script.Expect(ModalKind::Save, answers::ChooseFile(Path("copy.txt")));
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(ReadAll(Path("copy.txt")), LargeText("\r\n"));
    }
};

QTEST_MAIN(LargeFileTest)
#include "large_file_test.moc"
