#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/automation/form_driver.h"
#include "support/cups_sandbox.h"
#include "support/dialog_script.h"
#include "support/form1_fixture.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

// File > Print against a real, private print spooler.
class PrintCommandTest : public QObject, public Form1Fixture {
    Q_OBJECT
    testsupport::CupsSandbox spooler;
    int jobsBefore = 0;

    void Print() {
        jobsBefore = int(spooler.CompletedJobs().size());
        form->Print1->Click();
    }

private slots:
    void initTestCase() {
        if (!testsupport::CupsSandbox::Installed()) QSKIP("no cupsd on this machine");
        QString failure = spooler.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void init() { QVERIFY(StartForm1()); }
    void cleanup() { StopForm1(); }

    void anUntitledEmptyDocumentPrintsOneBlankPageWithNoName() {
        DialogScript script;
        Print();
        VERIFY_DIALOGS(script);
        // The spooler finishes the job in its own time, so nothing may be read before this wait;
        // its error log becomes the failure message.
        QVERIFY2(spooler.WaitForCompletedJobs(jobsBefore + 1), qPrintable(spooler.ErrorLog()));
        QCOMPARE(spooler.CompletedJobs().last().title, QString());
        QCOMPARE(spooler.OutputPageCount(), 1);
        QCOMPARE(spooler.OutputText().trimmed(), QString());
        QVERIFY(!TForm1Probe::Modified(*form));
    }

    void theJobIsNamedAfterTheCurrentFileAndHoldsTheText() {
        QTemporaryDir dir;
        QString path = dir.filePath("letter to print.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dear reader,\r\nthis is printed.\r\n");
        file.close();
        DialogScript script;
        script.Expect(ModalKind::Open, answers::ChooseFile(path.toStdString()));
        form->Open1->Click();
        // The loaded text ends in a line break, so the addition forms a third line. It is in the
        // editor and not in the file, which shows where the printed text comes from.
        form->RichEdit1->SetText(form->RichEdit1->Text() + "Unsaved last line");
        Print();
        VERIFY_DIALOGS(script);
        QVERIFY2(spooler.WaitForCompletedJobs(jobsBefore + 1), qPrintable(spooler.ErrorLog()));
        QCOMPARE(spooler.CompletedJobs().last().title, path);
        // simplified() turns a run of white space, line breaks included, into one space, so the
        // words and their order are compared, not the page layout.
        QString printed = spooler.OutputText().simplified();
        QCOMPARE(printed, QString("Dear reader, this is printed. Unsaved last line"));
        QVERIFY(TForm1Probe::Modified(*form));  // printing leaves the document state alone
    }

    // Printing takes the document's lines one at a time from its pieces: a line
    // that typing has put in several pieces prints whole, in its place.
    void linesTypedIntoPrintAsTheEditorHoldsThem() {
        QTemporaryDir dir;
        const QString path = dir.filePath("typed into.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("one line\nsecond line\n");
        file.close();
        form->RichEdit1->Lines()->LoadFromFile(path.toStdString());
        // Four steps pass "one ", so the typed word lands before "line"; Down and End then lead to
        // the end of "second line".
        for (int i = 0; i < 4; ++i) automation::PressKey(*form->RichEdit1, vk::Right);
        automation::CommitText(*form->RichEdit1, "typed ");
        automation::PressKey(*form->RichEdit1, vk::Down);
        automation::PressKey(*form->RichEdit1, vk::End);
        automation::CommitText(*form->RichEdit1, " and more");
        DialogScript script;
        Print();
        VERIFY_DIALOGS(script);
        QVERIFY2(spooler.WaitForCompletedJobs(jobsBefore + 1), qPrintable(spooler.ErrorLog()));
        QCOMPARE(spooler.OutputText().simplified(), QString("one typed line second line and more"));
    }

    void withoutADefaultPrinterTheErrorIsReported() {
        QString failure = spooler.RemoveQueue();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        DialogScript script;
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->Print1->Click();
        // The queue comes back before the checks, because a failed check leaves the function at
        // once and the spooler is shared.
        spooler.AddQueue();
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(0).text, std::string("There is no default printer currently selected."));
    }

    void aPrinterThatRefusesTheJobIsReported() {
        // The job once vanished: no box, no beep, nothing printed.
        QString failure = spooler.RejectJobs();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const int jobsBefore = int(spooler.CompletedJobs().size());
        DialogScript script;
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->Print1->Click();
        spooler.AcceptJobs();
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(0).text, std::string("Printer selected is not valid."));
        QCOMPARE(int(spooler.CompletedJobs().size()), jobsBefore);
    }
};

QTEST_MAIN(PrintCommandTest)
#include "print_command_test.moc"
