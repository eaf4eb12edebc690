// The file commands of the real main window where files are at risk: the
// encoding a document was opened with, which Clear and undo must not lose, and
// New alone forgets; files that are no plain files; a save prompt in a folder
// that refuses new files.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/qt/modal.h"
#include "platform/qt/native.h"
#include "support/dialog_script.h"
#include "support/files.h"
#include "support/form1_probe.h"

using qtplatform::ModalKind;
using testsupport::ReadAll;

namespace {

// "café" and a line break, in Windows-1252: not valid UTF-8.
const QByteArray kCafeIn1252("caf\xE9\r\n");

}  // namespace

class FileSafetyTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;

    QString Path(const QString& name) const { return dir->filePath(name); }
    QString Status() const { return qtplatform::WidgetOf(*form->StatusBar1)->findChild<QLabel*>()->text(); }
    QWidget* Editor() const { return qtplatform::WidgetOf(*form->RichEdit1); }
    void Type(const QString& text) { QTest::keyClicks(Editor(), text); }
    // Letters beyond ASCII arrive as an input method's text, as from a keyboard
    // layout that composes them.
    void Compose(const QString& text) {
        QInputMethodEvent compose;
        compose.setCommitString(text);
        QApplication::sendEvent(Editor(), &compose);
    }
    void PressDel() { QTest::keyClick(Editor(), Qt::Key_Delete); }
    void Undo() { QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier); }

    static struct stat StatOf(const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st;
    }
    // A save keeps the file's owner, group, mode and links, and leaves no
    // temporary file: the folder holds the given names only.
    void VerifyKept(const QString& path, const struct stat& before, const QStringList& names) {
        const struct stat after = StatOf(path);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_nlink, before.st_nlink);
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    }

    void OpenThroughDialog(const QString& path) {
        DialogScript script;
        script.Expect(ModalKind::Open, answers::ChooseFile(path));
        form->Open1->Click();
        VERIFY_DIALOGS(script);
    }
    void SaveAsThroughDialog(const QString& path) {
        DialogScript script;
        script.Expect(ModalKind::Save, answers::ChooseFile(path));
        form->SaveAs1->Click();
        VERIFY_DIALOGS(script);
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QDir::setCurrent(dir->path());
        form = TForm1Probe::CreateForm();
        qtplatform::SetAlertHook([] {});
    }
    void cleanup() {
        qtplatform::SetAlertHook({});
        form.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    // What broke: Del emptied the editor and forgot the document's encoding, so
    // the text that Ctrl+Z brought back was saved as UTF-8, every accented
    // letter changed without a word.
    void TextBroughtBackByUndoAfterClearIsSavedAsItWasOpened() {
        QVERIFY(testsupport::WriteAll(Path("cafe.txt"), kCafeIn1252));
        QVERIFY(QFile::setPermissions(Path("cafe.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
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
        QVERIFY(testsupport::WriteAll(Path("cafe.txt"), kCafeIn1252));
        QVERIFY(QFile::setPermissions(Path("cafe.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const struct stat before = StatOf(Path("cafe.txt"));
        OpenThroughDialog(Path("cafe.txt"));
        PressDel();
        Compose(QString::fromUtf8("n\xC3\xA9"));
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("cafe.txt")), QByteArray("n\xE9"));
        VerifyKept(Path("cafe.txt"), before, {"cafe.txt"});
    }

    // New begins a document of no file: it is saved as UTF-8.
    void NewForgetsTheEncoding() {
        QVERIFY(testsupport::WriteAll(Path("cafe.txt"), kCafeIn1252));
        QVERIFY(QFile::setPermissions(Path("cafe.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const struct stat before = StatOf(Path("cafe.txt"));
        OpenThroughDialog(Path("cafe.txt"));
        form->New1->Click();
        QCOMPARE(Status(), QString("Untitled"));
        Compose(QString::fromUtf8("\xC3\xA9"));
        SaveAsThroughDialog(Path("new.txt"));
        QCOMPARE(ReadAll(Path("new.txt")), QByteArray("\xC3\xA9"));
        QCOMPARE(ReadAll(Path("cafe.txt")), kCafeIn1252);
        VerifyKept(Path("cafe.txt"), before, {"cafe.txt", "new.txt"});
    }

    // A character the code page lacks makes that save UTF-8, so nothing is lost;
    // once undo takes it out, the text is saved as it was opened again.
    void SaveOfACharacterTheCodePageLacksIsUtf8AndUndoingItRestoresTheEncoding() {
        QVERIFY(testsupport::WriteAll(Path("cafe.txt"), kCafeIn1252));
        QVERIFY(QFile::setPermissions(Path("cafe.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const struct stat before = StatOf(Path("cafe.txt"));
        OpenThroughDialog(Path("cafe.txt"));
        QTest::keyClick(Editor(), Qt::Key_End, Qt::ControlModifier);
        Compose(QString::fromUtf8("\xC5\x82"));  // ł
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
        const QString fifo = Path("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        DialogScript script;
        script.Expect(ModalKind::Open, answers::ChooseFile(fifo));
        script.Expect(ModalKind::Error, answers::ClickButton("OK"));
        form->Open1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(script.SeenDialogs().at(1).text, "Cannot open file " + fifo + ".");
        QCOMPARE(form->RichEdit1->Text(), std::string("mine"));
        QCOMPARE(Status(), QString("Untitled"));
        QVERIFY(TForm1Probe::Modified(*form));
    }

    // What broke: in a folder that refuses new files the save prompt's Save
    // failed, and with it New, though the file itself could be written.
    void SavePromptInAnImmutableFolderSavesTheFileInPlace() {
        if (::geteuid() != 0) QSKIP("needs root, to make a folder immutable");
        const QString folder = Path("frozen");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(testsupport::WriteAll(folder + "/doc.txt", "doc"));
        const QByteArray folderName = QFile::encodeName(folder), fileName = QFile::encodeName(folder + "/doc.txt");
        QCOMPARE(::chmod(fileName.constData(), 0640), 0);
        struct stat before {};
        QCOMPARE(::stat(fileName.constData(), &before), 0);
        OpenThroughDialog(folder + "/doc.txt");
        Type("edited ");
        if (QProcess::execute("chattr", {"+i", folder}) != 0) QSKIP("chattr +i does not work on this file system");
        const auto thaw = qScopeGuard([&] { QProcess::execute("chattr", {"-i", folder}); });

        DialogScript script;
        script.Expect(ModalKind::Message, answers::ClickButton("&Yes"));
        form->New1->Click();
        VERIFY_DIALOGS(script);
        QCOMPARE(ReadAll(folder + "/doc.txt"), QByteArray("edited doc"));
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QCOMPARE(Status(), QString("Untitled"));
        struct stat after {};
        QCOMPARE(::stat(fileName.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_nlink, before.st_nlink);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"doc.txt"});
    }
};

QTEST_MAIN(FileSafetyTest)
#include "file_safety_test.moc"
