#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "platform/automation/form_driver.h"
#include "support/dialog_script.h"
#include "support/files.h"
#include "support/form1_fixture.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

namespace {

QByteArray ReadAll(const std::string& path) { return testsupport::ReadAll(QString::fromStdString(path)); }
// QVERIFY returns from the function it stands in. A failed write therefore marks the test as
// failed, but the caller carries on with its next line.
void WriteAll(const std::string& path, const QByteArray& bytes) {
    QVERIFY(testsupport::WriteAll(QString::fromStdString(path), bytes));
}
void SetPermissions(const std::string& path, QFile::Permissions permissions) {
    QFile::setPermissions(QString::fromStdString(path), permissions);
}

// The question box, answered with the given button.
DialogScript::Answer Answer(const std::string& button) { return answers::ClickButton(button); }

}  // namespace

class FileCommandsTest : public QObject, public Form1Fixture {
    Q_OBJECT

private slots:
    void init() { QVERIFY(StartForm1()); }
    void cleanup() { StopForm1(); }

    // The status line is one line: a name's control characters show as
    // their pictures, where a line break used to cut the name off after it.
    void theStatusLineShowsControlCharactersOfANameVisibly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line break") << QString("two\nlines.txt") << QString::fromUtf16(u"two\u240Alines.txt");
        QTest::newRow("carriage return") << QString("a\rb.txt") << QString::fromUtf16(u"a\u240Db.txt");
        QTest::newRow("tab and escape") << QString("a\tb\x1b.txt") << QString::fromUtf16(u"a\u2409b\u241B.txt");
        QTest::newRow("delete") << QString("a\x7f.txt") << QString::fromUtf16(u"a\u2421.txt");
        QTest::newRow("plain") << QString("plain.txt") << QString("plain.txt");
    }
    void theStatusLineShowsControlCharactersOfANameVisibly() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        {
            QFile file(dir->filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("text");
        }
        OpenThroughDialog(Path(name));
        QCOMPARE(TForm1Probe::CurrentFile(*form), Path(name));
        QCOMPARE(QString::fromStdString(Status()), QDir(dir->path()).filePath(shown));
    }

    void startsUntitledAndSaveWritesNothing() {
        QCOMPARE(Status(), std::string("Untitled"));
        Type("text");
        // Typing must set the flag; otherwise Save would have nothing to do for a different reason
        // than the missing name.
        QVERIFY(TForm1Probe::Modified(*form));
        DialogScript script;  // no dialog may appear
        form->Save1->Click();
        VERIFY_DIALOGS(script);
        QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
        // Save on an untitled document is no silent success: the text still counts as unsaved.
        QVERIFY(TForm1Probe::Modified(*form));
    }

    void openTurnsEveryLineBreakIntoCrLfAndSavesItBack() {
        // Holds all three kinds of line break. A pair that is there already must stay one break,
        // so four breaks go in and four come out.
        WriteAll(Path("mixed.txt"), "one\ntwo\r\nthree\rfour\n");
        Type("unsaved");  // replaced without a question
        OpenThroughDialog(Path("mixed.txt"));
        QCOMPARE(form->RichEdit1->Text(), std::string("one\r\ntwo\r\nthree\r\nfour\r\n"));
        QCOMPARE(TForm1Probe::CurrentFile(*form), Path("mixed.txt"));
        // Filling the editor changes its text, but loading a file must not count as an edit, even
        // when line breaks were converted.
        QVERIFY(!TForm1Probe::Modified(*form));
        QCOMPARE(Status(), Path("mixed.txt"));
        QCOMPARE(beeps, 0);

        DialogScript script;
        script.Expect(ModalKind::Save, answers::ChooseFile(Path("copy")));
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(ReadAll(Path("copy")), QByteArray("one\r\ntwo\r\nthree\r\nfour\r\n"));  // no extension added
        // The document takes on the name it was saved under.
        QCOMPARE(Status(), Path("copy"));
    }

    void saveWritesOnlyANamedModifiedDocument() {
        WriteAll(Path("a.txt"), "old");
        OpenThroughDialog(Path("a.txt"));
        // Changes the file behind the editor's back. If Save wrote the unmodified document, the
        // file would read "old" again.
        WriteAll(Path("a.txt"), "changed on disk");
        form->Save1->Click();  // not modified: the file is not touched
        QCOMPARE(ReadAll(Path("a.txt")), QByteArray("changed on disk"));
        Press(vk::End);
        Type("er");
        form->Save1->Click();
        // The editor still holds "old", so typing "er" at its end makes "older". The change on
        // disk is written over without a question.
        QCOMPARE(ReadAll(Path("a.txt")), QByteArray("older"));
        QVERIFY(!TForm1Probe::Modified(*form));
        QCOMPARE(Status(), Path("a.txt"));
    }

    void saveAsAlwaysWritesReplacesWithoutAskingAndOffersItsOwnLastName() {
        WriteAll(Path("existing.doc"), "something else entirely");
        WriteAll(Path("opened.txt"), "text");
        OpenThroughDialog(Path("opened.txt"));
        QVERIFY(!TForm1Probe::Modified(*form));

        // A mark no dialog would offer, so that an empty name can be told apart from an answer
        // that was never asked for.
        std::string offered = "<none>";
        DialogScript script;
        script.Expect(ModalKind::Save, [&](ModalDialog& dialog) {
            offered = dialog.FieldText("fileName");
            answers::ChooseFile(Path("existing.doc"))(dialog);
        });
        form->SaveAs1->Click();
        QCOMPARE(offered, std::string());  // not the current file's name
        // The document was not modified and is written all the same. The old content is longer
        // than the new, so any remainder of it would show up here.
        QCOMPARE(ReadAll(Path("existing.doc")), QByteArray("text"));
        QCOMPARE(TForm1Probe::CurrentFile(*form), Path("existing.doc"));

        // The second dialog is cancelled after its offer has been read: the full name chosen in
        // the first one, while the document keeps its name.
        script.Expect(ModalKind::Save, [&](ModalDialog& dialog) {
            offered = dialog.FieldText("selection");
            answers::Cancel()(dialog);
        });
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(offered, Path("existing.doc"));
        QCOMPARE(Status(), Path("existing.doc"));
    }

    void theDialogsOfferTheirFileTypes() {
        std::vector<std::string> openTypes, saveTypes;
        // Starts with the unwanted value, so the check below can pass only if the dialog was
        // really asked.
        bool saveAsksBeforeReplacing = true;
        DialogScript script;
        script.Expect(ModalKind::Open, [&](ModalDialog& dialog) {
            openTypes = dialog.FieldEntries("fileType");
            // The chosen type is put behind the entries, which is why the expected list for Open
            // ends with "Text Documents" once more, this time without its pattern.
            openTypes.push_back(dialog.FieldText("fileType"));
            dialog.Cancel();
        });
        script.Expect(ModalKind::Save, [&](ModalDialog& dialog) {
            saveTypes = dialog.FieldEntries("fileType");
            saveAsksBeforeReplacing = dialog.ConfirmsOverwrite();
            dialog.Cancel();
        });
        form->Open1->Click();
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
        QVERIFY(!saveAsksBeforeReplacing);
        // The entries are compared letter by letter and in order; the order matters because the
        // dialogs count their types by position.
        QCOMPARE(openTypes, (std::vector<std::string>{"Text Documents (*.txt)", "Word for Windows (*.doc)",
                                                      "Windows Write (*.wri)", "Rich Text Format (*.rtf)",
                                                      "All Docments (*.txt *.doc *.wri *.rtf)", "All files (*.*)",
                                                      "Text Documents"}));
        QCOMPARE(saveTypes, (std::vector<std::string>{"Text Documents (*.txt)", "Word for Windows (*.doc)",
                                                      "Windows Write (*.wri)", "Rich Text Format (*.rtf)",
                                                      "All Docments (*.*)"}));
    }

    // Picks another type in the open dialog, then looks at the save dialog and at the open dialog
    // again. The save dialog must still offer its first type, and the open dialog the one picked.
    void eachDialogRemembersItsOwnFileType() {
        WriteAll(Path("notes.wri"), "w");
        std::string offered;
        DialogScript script;
        script.Expect(ModalKind::Open, [&](ModalDialog& dialog) {
            QVERIFY(dialog.PickEntry("fileType", "All files (*.*)"));
            answers::ChooseFile(Path("notes.wri"))(dialog);
        });
        script.Expect(ModalKind::Save, [&](ModalDialog& dialog) {
            offered = dialog.FieldText("fileType");
            dialog.Cancel();
        });
        script.Expect(ModalKind::Open, [&](ModalDialog& dialog) {
            // Adds to what the save dialog offered, so one string holds both answers in the order
            // of the dialogs.
            offered += "|" + dialog.FieldText("fileType");
            dialog.Cancel();
        });
        form->Open1->Click();
        form->SaveAs1->Click();
        form->Open1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(offered, std::string("Text Documents|All files"));
        // The index counts from 1: "All files" is the sixth entry.
        QCOMPARE(form->OpenDialog1->FilterIndex(), 6);
    }

    void newAsksOnlyWhenModified_data() {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("named, Yes saves first") << true << "&Yes" << QByteArray("base+");
        QTest::newRow("named, No discards") << true << "&No" << QByteArray("base");
        // Esc is no button of the box, so the test presses the key instead of clicking. It must do
        // what No does: the edit is lost and the file keeps "base".
        QTest::newRow("named, Esc is No") << true << "Esc" << QByteArray("base");
    }
    void newAsksOnlyWhenModified() {
        QFETCH(bool, named);
        QFETCH(QString, answer);
        QFETCH(QByteArray, onDisk);
        WriteAll(Path("doc.txt"), "base");
        if (named) OpenThroughDialog(Path("doc.txt"));
        // The caret goes to the end first, so that the document reads "base+" and not "+base".
        Press(vk::End);
        Type("+");
        DialogScript script;
        std::string defaultButton;
        platform::automation::BoxIcon icon = platform::automation::BoxIcon::None;
        script.Expect(ModalKind::Message, [&](ModalDialog& dialog) {
            defaultButton = dialog.DefaultButton();
            icon = dialog.Icon();
            if (answer == "Esc") answers::PressKey(vk::Escape)(dialog);
            else Answer(answer.toStdString())(dialog);
        });
        form->New1->Click();
        VERIFY_DIALOGS(script);
        // The question sounds the alert exactly once.
        QCOMPARE(beeps, 1);
        QVERIFY(icon == platform::automation::BoxIcon::Warning);
        QCOMPARE(script.SeenDialogs().at(0).title, std::string("Warning"));
        QCOMPARE(script.SeenDialogs().at(0).text, std::string("Do you want to save the current file?"));
        QCOMPARE(defaultButton, std::string("&Yes"));
        QCOMPARE(ReadAll(Path("doc.txt")), onDisk);
        // Whatever the answer, New ends with an empty, untitled document; the answers differ only
        // in what the file holds.
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QCOMPARE(Status(), std::string("Untitled"));
        QVERIFY(TForm1Probe::CurrentFile(*form).empty());

        // Saving now writes nothing: the document is untitled.
        Type("x");
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("doc.txt")), onDisk);
    }

    // A fresh form is unmodified, so New neither asks nor beeps.
    void newWithoutChangesAsksNothing() {
        DialogScript script;
        form->New1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(beeps, 0);
    }

    // Asked to save an untitled document, the user gets the save dialog instead
    // of losing the text.
    void yesOnAnUntitledDocumentAsksForAName() {
        Type("precious");
        DialogScript script;
        script.Expect(ModalKind::Message, Answer("&Yes"));
        // Cancelling the save dialog has to stop New as a whole, not just the saving; the text and
        // its modified flag stay.
        script.Expect(ModalKind::Save, answers::Cancel());
        form->New1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(form->RichEdit1->Text(), std::string("precious"));
        QVERIFY(TForm1Probe::Modified(*form));

        // The same script goes into a second round with two more dialogs. This time a name is
        // given, so the text is written first and the editor emptied afterwards.
        script.Expect(ModalKind::Message, Answer("&Yes"));
        script.Expect(ModalKind::Save, answers::ChooseFile(Path("kept.txt")));
        form->New1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(ReadAll(Path("kept.txt")), QByteArray("precious"));
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QCOMPARE(Status(), std::string("Untitled"));
    }

    // The file must be opened before anything of the present document is given up. After the error
    // the text, the flag and the name are as they were.
    void openingAMissingFileChangesNothing() {
        Type("mine");
        DialogScript script;
        script.Expect(ModalKind::Open, answers::ChooseFile(Path("nowhere.txt")));
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->Open1->Click();
        VERIFY_DIALOGS(script);
        // Entry 0 is the open dialog and entry 1 the error box. The full stop is added when the
        // box is shown.
        QCOMPARE(script.SeenDialogs().at(1).text, "Cannot open file " + Path("nowhere.txt") + ".");
        QCOMPARE(form->RichEdit1->Text(), std::string("mine"));
        QVERIFY(TForm1Probe::Modified(*form));
        QCOMPARE(Status(), std::string("Untitled"));
    }

    // A file in a folder deeper than PATH_MAX, whose path the system refuses
    // in one piece, could be neither opened ("Cannot open file") nor saved
    // ("Cannot create file"); Open, Save and Save As work there as anywhere.
    void openSaveAndSaveAsWorkInAFolderDeeperThanPathMax() {
        const QByteArray base = QFile::encodeName(dir->path());
        const auto removal = qScopeGuard([&] { testsupport::RemoveDeepFolder(base + "/" + QByteArray(197, 'd') + "100"); });
        const QByteArray deep = testsupport::MakeDeepFolder(base);
        QVERIFY(deep.size() > 4096);
        const std::string in = (deep + "/in.txt").toStdString(), out = (deep + "/out.txt").toStdString();

        DialogScript script;  // no error box may appear
        script.Expect(ModalKind::Open, answers::ChooseFile(in));
        form->Open1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(form->RichEdit1->Text(), std::string("deep\r\n"));
        QCOMPARE(TForm1Probe::CurrentFile(*form), in);
        QCOMPARE(Status(), in);

        Press(vk::End);
        Type("er");
        Press(vk::Return);
        Type("line");
        form->Save1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(testsupport::ReadAllIn(deep, "in.txt"), QByteArray("deeper\r\nline\r\n"));
        QVERIFY(!TForm1Probe::Modified(*form));

        script.Expect(ModalKind::Save, answers::ChooseFile(out));
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(testsupport::ReadAllIn(deep, "out.txt"), QByteArray("deeper\r\nline\r\n"));
        QCOMPARE(testsupport::NamesIn(deep), (QByteArrayList{"in.txt", "out.txt"}));
        QCOMPARE(TForm1Probe::CurrentFile(*form), out);
        QCOMPARE(Status(), out);
    }

    void aFailedSaveAsKeepsNameAndModified_data() {
        QTest::addColumn<QString>("target");
        // Two ways for the file not to be created: its folder does not exist, or it exists but may
        // not be written.
        QTest::newRow("missing folder") << "no/such/folder/x.txt";
        QTest::newRow("read-only file") << "locked.txt";
    }
    void aFailedSaveAsKeepsNameAndModified() {
        QFETCH(QString, target);
        WriteAll(Path("locked.txt"), "locked");
        // Leaves only read rights, so that writing is refused. This needs a user whom file
        // permissions bind, which root on Unix is not.
        SetPermissions(Path("locked.txt"), QFile::ReadOwner | QFile::ReadGroup);
        WriteAll(Path("first.txt"), "first");
        OpenThroughDialog(Path("first.txt"));
        Type("!");
        DialogScript script;
        script.Expect(ModalKind::Save, answers::ChooseFile(Path(target)));
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
        // Saving reports "Cannot create file", where opening says "Cannot open file".
        QCOMPARE(script.SeenDialogs().at(1).text, "Cannot create file " + Path(target) + ".");
        // The new name may be taken over only after the file has been written; had it been set
        // earlier, the status line would show the target here.
        QCOMPARE(Status(), Path("first.txt"));
        QCOMPARE(TForm1Probe::CurrentFile(*form), Path("first.txt"));
        QVERIFY(TForm1Probe::Modified(*form));
        // The locked file was not emptied before the refusal. In the row with the missing folder
        // it is simply left alone.
        QCOMPARE(ReadAll(Path("locked.txt")), QByteArray("locked"));
    }

    void aSaveThatFailsInThePromptEndsNew() {
        WriteAll(Path("doc.txt"), "doc");
        // The caret stands at the start after opening, so the words typed next come before "doc"
        // and the text reads "edit doc".
        OpenThroughDialog(Path("doc.txt"));
        Type("edit ");
        // The rights are taken away only now, after the file was opened, so that the error comes
        // from the save and not from the open.
        SetPermissions(Path("doc.txt"), QFile::ReadOwner);
        DialogScript script;
        script.Expect(ModalKind::Message, Answer("&Yes"));
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->New1->Click();
        VERIFY_DIALOGS(script);
        // Yes was answered but the save failed, so New must not go on to empty the editor: its
        // text is the only copy of the edit.
        QCOMPARE(form->RichEdit1->Text(), std::string("edit doc"));
        QCOMPARE(Status(), Path("doc.txt"));
        QCOMPARE(ReadAll(Path("doc.txt")), QByteArray("doc"));
    }

    // Every byte survives an open and an unchanged save, line breaks aside.
    void bytesSurviveOpenAndSave_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("rtf markup stays text") << QByteArray("{\\rtf1\\ansi hello}\n") << QByteArray("{\\rtf1\\ansi hello}\r\n");
        // The length is given because the text holds zero bytes: without it the literal would end
        // at the first one. The 7 bytes are a, zero, b, CR, LF, c and zero.
        QTest::newRow("NUL bytes") << QByteArray("a\0b\r\nc\0", 7) << QByteArray("a\0b\r\nc\0", 7);
        // The byte E9 followed by a blank is not valid UTF-8, and 81, 8D and 9D have no character
        // in Windows-1252. They must still come back unchanged.
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9 \x81\x8D\x9D\n") << QByteArray("caf\xE9 \x81\x8D\x9D\r\n");
        // A lone CR is a line break too and becomes CR LF, while the multi-byte characters around
        // it stay as they are.
        QTest::newRow("UTF-8") << QByteArray("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\r") << QByteArray("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\r\n");
        // A last line without a break is not given one.
        QTest::newRow("no break at the end") << QByteArray("last") << QByteArray("last");
    }
    void bytesSurviveOpenAndSave() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, saved);
        // Opened as .rtf and saved as .doc: the extension must not change how the bytes are read
        // or written.
        WriteAll(Path("in.rtf"), bytes);
        OpenThroughDialog(Path("in.rtf"));
        DialogScript script;
        script.Expect(ModalKind::Save, answers::ChooseFile(Path("out.doc")));
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(ReadAll(Path("out.doc")), saved);
    }

    // The file begins in a single-byte encoding, where "é" is the byte E9. Once a character is
    // added that this encoding lacks, the whole document is written as UTF-8, so the old "é"
    // becomes C3 A9 as well, and no byte order mark is put in front.
    void typedTextThatTheCodePageCannotHoldIsSavedAsUtf8() {
        WriteAll(Path("latin.txt"), "caf\xE9");
        OpenThroughDialog(Path("latin.txt"));
        Press(vk::End);
        // A check mark, committed by an input method: not in Windows-1252.
        automation::CommitText(*form->RichEdit1, " \xE2\x9C\x93");
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("latin.txt")), QByteArray("caf\xC3\xA9 \xE2\x9C\x93"));
    }
};

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
