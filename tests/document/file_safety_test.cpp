// The file commands of the real main window where files are at risk: the
// encoding a document was opened with, which Clear and undo must not lose, and
// New alone forgets; files that are no plain files; a save prompt in a folder
// that refuses new files.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/automation/form_driver.h"
#include "support/dialog_script.h"
#include "support/files.h"
#include "support/form1_fixture.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

namespace {

// "café" and a line break, in Windows-1252: not valid UTF-8.
const QByteArray kCafeIn1252("caf\xE9\r\n");

QByteArray ReadAll(const std::string& path) { return testsupport::ReadAll(QFile::decodeName(path.c_str())); }
bool WriteAll(const std::string& path, const QByteArray& bytes) {
    return testsupport::WriteAll(QFile::decodeName(path.c_str()), bytes);
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

}  // namespace

class FileSafetyTest : public QObject, public Form1Fixture {
    Q_OBJECT

    // Letters beyond ASCII arrive as an input method's text, as from a keyboard
    // layout that composes them.
    void Compose(const std::string& text) { automation::CommitText(*form->RichEdit1, text); }
    void PressDel() { Press(vk::Delete); }
    void Undo() { Press(scCtrl | 'Z'); }

    // A save keeps the file's owner, group, mode and links, and leaves no
    // temporary file: the folder holds the given names only.
    void VerifyKept(const std::string& path, const struct stat& before, const QStringList& names) {
        const struct stat after = StatOf(path);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_nlink, before.st_nlink);
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    }

    void SaveAsThroughDialog(const std::string& path) {
        DialogScript script;
        script.Expect(ModalKind::Save, answers::ChooseFile(path));
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
    }

private slots:
    void init() { QVERIFY(StartForm1()); }
    void cleanup() { StopForm1(); }

    // What broke: Del emptied the editor and forgot the document's encoding, so
    // the text that Ctrl+Z brought back was saved as UTF-8, every accented
    // letter changed without a word.
    void TextBroughtBackByUndoAfterClearIsSavedAsItWasOpened() {
        QVERIFY(WriteAll(Path("cafe.txt"), kCafeIn1252));
        QCOMPARE(::chmod(Path("cafe.txt").c_str(), 0640), 0);
        const struct stat before = StatOf(Path("cafe.txt"));
        OpenThroughDialog(Path("cafe.txt"));
        QCOMPARE(form->RichEdit1->Text(), std::string("caf\xC3\xA9\r\n"));
        PressDel();
        QCOMPARE(form->RichEdit1->Text(), std::string());
        Undo();
        QCOMPARE(form->RichEdit1->Text(), std::string("caf\xC3\xA9\r\n"));
        QVERIFY(TForm1Probe::Modified(*form));
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("cafe.txt")), kCafeIn1252);
        QVERIFY(!TForm1Probe::Modified(*form));
        VerifyKept(Path("cafe.txt"), before, {"cafe.txt"});
    }

    void ClearKeepsTheEncodingForTextTypedAfterIt() {
        QVERIFY(WriteAll(Path("cafe.txt"), kCafeIn1252));
        QCOMPARE(::chmod(Path("cafe.txt").c_str(), 0640), 0);
        const struct stat before = StatOf(Path("cafe.txt"));
        OpenThroughDialog(Path("cafe.txt"));
        PressDel();
        Compose("n\xC3\xA9");
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("cafe.txt")), QByteArray("n\xE9"));
        VerifyKept(Path("cafe.txt"), before, {"cafe.txt"});
    }

    // New begins a document of no file: it is saved as UTF-8.
    void NewForgetsTheEncoding() {
        QVERIFY(WriteAll(Path("cafe.txt"), kCafeIn1252));
        QCOMPARE(::chmod(Path("cafe.txt").c_str(), 0640), 0);
        const struct stat before = StatOf(Path("cafe.txt"));
        OpenThroughDialog(Path("cafe.txt"));
        form->New1->Click();
        QCOMPARE(Status(), std::string("Untitled"));
        Compose("\xC3\xA9");
        SaveAsThroughDialog(Path("new.txt"));
        QCOMPARE(ReadAll(Path("new.txt")), QByteArray("\xC3\xA9"));
        QCOMPARE(ReadAll(Path("cafe.txt")), kCafeIn1252);
        VerifyKept(Path("cafe.txt"), before, {"cafe.txt", "new.txt"});
    }

    // A character the code page lacks makes that save UTF-8, so nothing is lost;
    // once undo takes it out, the text is saved as it was opened again.
    void SaveOfACharacterTheCodePageLacksIsUtf8AndUndoingItRestoresTheEncoding() {
        QVERIFY(WriteAll(Path("cafe.txt"), kCafeIn1252));
        QCOMPARE(::chmod(Path("cafe.txt").c_str(), 0640), 0);
        const struct stat before = StatOf(Path("cafe.txt"));
        OpenThroughDialog(Path("cafe.txt"));
        Press(scCtrl | vk::End);
        Compose("\xC5\x82");  // ł
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("cafe.txt")), QByteArray("caf\xC3\xA9\r\n\xC5\x82"));
        Undo();
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("cafe.txt")), kCafeIn1252);
        VerifyKept(Path("cafe.txt"), before, {"cafe.txt"});
    }

    // What broke: a FIFO typed into the open dialog froze the window until some
    // program wrote to it.
    void OpeningAFifoFailsAtOnceAndChangesNothing() {
        Type("mine");
        const std::string fifo = Path("pipe");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        DialogScript script;
        script.Expect(ModalKind::Open, answers::ChooseFile(fifo));
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->Open1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(1).text, "Cannot open file " + fifo + ".");
        QCOMPARE(form->RichEdit1->Text(), std::string("mine"));
        QCOMPARE(Status(), std::string("Untitled"));
        QVERIFY(TForm1Probe::Modified(*form));
    }

    // What broke: in a folder that refuses new files the save prompt's Save
    // failed, and with it New, though the file itself could be written.
    void SavePromptInAnImmutableFolderSavesTheFileInPlace() {
        if (::geteuid() != 0) QSKIP("needs root, to make a folder immutable");
        const std::string folder = Path("frozen"), file = folder + "/doc.txt";
        QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
        QVERIFY(WriteAll(file, "doc"));
        QCOMPARE(::chmod(file.c_str(), 0640), 0);
        const struct stat before = StatOf(file);
        OpenThroughDialog(file);
        Type("edited ");
        const QString folderName = QFile::decodeName(folder.c_str());
        if (QProcess::execute("chattr", {"+i", folderName}) != 0) QSKIP("chattr +i does not work on this file system");
        const auto thaw = qScopeGuard([&] { QProcess::execute("chattr", {"-i", folderName}); });

        DialogScript script;
        script.Expect(ModalKind::Message, answers::ClickButton("&Yes"));
        form->New1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(ReadAll(file), QByteArray("edited doc"));
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QCOMPARE(Status(), std::string("Untitled"));
        const struct stat after = StatOf(file);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_nlink, before.st_nlink);
        QCOMPARE(QDir(folderName).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"doc.txt"});
    }
};

QTEST_MAIN(FileSafetyTest)
#include "file_safety_test.moc"
