// While a large file's text is still being read behind the editor, the real
// main window's status line shows how far, in a small part at its right end,
// beside the file's name, which keeps its place and the line its size; the
// part goes once the text is whole, or once another document takes its place.
//
// The scan of a file on a fast disk is over before anyone could look, so the
// file's reads from its middle on wait here until the test lets them go: the
// home's file layer is wrapped, all else passed on as it is.
#include <QFile>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/automation/form_driver.h"
#include "platform/contract/integration.h"
#include "support/files.h"
#include "support/form1_fixture.h"

namespace automation = platform::automation;

namespace {

// Some 20 MB of lines: beyond the size from which a file's text stays in it.
QByteArray LargeText() {
    QByteArray text;
    text.reserve(24 << 20);
    for (int line = 0; line < 400000; ++line)
        text += "line " + QByteArray::number(line) + " of a document read while the user works\n";
    return text;
}

// Reads that reach past `from` wait until the gate opens, but those of the
// thread that holds it: while the editor waits for the file's start to show,
// that thread scans blocks too, any of them.
class ReadGate {
public:
    void Hold(std::uint64_t from) {
        std::lock_guard lock(mutex_);
        from_ = from;
        open_ = false;
        holder_ = std::this_thread::get_id();
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void Pass(std::uint64_t offset, std::size_t count) {
        std::unique_lock lock(mutex_);
        if (offset + count > from_ && std::this_thread::get_id() != holder_) opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    std::uint64_t from_ = 0;
    bool open_ = true;
    std::thread::id holder_;
};

class GatedFile final : public platform::FileAccess {
public:
    GatedFile(std::unique_ptr<platform::FileAccess> file, ReadGate& gate) : file_(std::move(file)), gate_(gate) {}

    std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        gate_.Pass(offset, count);
        return file_->ReadAt(offset, into, count);
    }
    bool WriteAt(std::uint64_t offset, platform::ByteRuns runs) override { return file_->WriteAt(offset, runs); }
    Room Reserve(std::uint64_t size) override { return file_->Reserve(size); }
    bool Truncate(std::uint64_t size) override { return file_->Truncate(size); }
    bool Flush() override { return file_->Flush(); }
    std::optional<std::uint64_t> Size() override { return file_->Size(); }
    bool KeepOthersFromWriting(bool keep) override { return file_->KeepOthersFromWriting(keep); }
    std::optional<platform::FileIdentity> Identity() override { return file_->Identity(); }
    std::optional<platform::FileStamp> Stamp() override { return file_->Stamp(); }

private:
    std::unique_ptr<platform::FileAccess> file_;
    ReadGate& gate_;
};

// The home's files, the large file's reads held at the gate. A file read whole
// (another document opened) opens the gate once it is read, so that the scan
// left behind can stop.
class GatedFiles final : public platform::FileSystem {
public:
    GatedFiles(platform::FileSystem& files, ReadGate& gate) : files_(files), gate_(gate) {}

    std::string CurrentDirectory() override { return files_.CurrentDirectory(); }
    std::string ChangeDirectory(const std::string& directory) override { return files_.ChangeDirectory(directory); }
    platform::DirectoryListing ListDirectory(const std::string& directory, const platform::FileMask& mask,
                                             platform::ListingContent content) override {
        return files_.ListDirectory(directory, mask, content);
    }
    std::vector<platform::DriveEntry> ReadDriveEntries() override { return files_.ReadDriveEntries(); }
    unsigned SystemAnsiCodePage() override { return files_.SystemAnsiCodePage(); }
    unsigned SystemTextCodePage() override { return files_.SystemTextCodePage(); }
    unsigned UsableProcessors() override { return files_.UsableProcessors(); }
    void YieldThisThreadToTheWindow() override { files_.YieldThisThreadToTheWindow(); }
    char32_t SystemUpperCase(char32_t c) override { return files_.SystemUpperCase(c); }
    char32_t SystemLowerCase(char32_t c) override { return files_.SystemLowerCase(c); }
    std::string SystemTemporaryFolder() override { return files_.SystemTemporaryFolder(); }
    std::string ProgramName() override { return files_.ProgramName(); }
    std::string ReadFileBytes(const std::string& path, const platform::FileProgress& progress) override {
        return files_.ReadFileBytes(path, progress);
    }
    platform::DecodedText ReadTextFile(const std::string& path, const platform::FileProgress& progress) override {
        platform::DecodedText text = files_.ReadTextFile(path, progress);
        gate_.Open();
        return text;
    }
    std::unique_ptr<platform::FileAccess> OpenFileToRead(const std::string& path, std::uint64_t& size) override {
        return std::make_unique<GatedFile>(files_.OpenFileToRead(path, size), gate_);
    }
    void SaveFile(const std::string& path, platform::ByteRuns runs, const platform::FileProgress& progress,
                  const platform::SaveSettings& settings) override {
        files_.SaveFile(path, runs, progress, settings);
    }

private:
    platform::FileSystem& files_;
    ReadGate& gate_;
};

// The installed home with its files gated, in place while it lives.
class GatedHome final : public platform::Integration {
public:
    GatedHome() : home_(platform::Home()), files_(home_.Files(), gate) { platform::InstallIntegration(*this); }
    ~GatedHome() override { platform::InstallIntegration(home_); }
    GatedHome(const GatedHome&) = delete;
    GatedHome& operator=(const GatedHome&) = delete;

    ReadGate gate;

    std::unique_ptr<platform::ApplicationPeer> CreateApplication(TApplication& a) override {
        return home_.CreateApplication(a);
    }
    std::unique_ptr<platform::FormPeer> CreateForm(TForm& f) override { return home_.CreateForm(f); }
    std::unique_ptr<platform::MainMenuPeer> CreateMainMenu(TMainMenu& m) override { return home_.CreateMainMenu(m); }
    std::unique_ptr<platform::MenuItemPeer> CreateMenuItem(TMenuItem& i) override { return home_.CreateMenuItem(i); }
    std::unique_ptr<platform::LabelPeer> CreateLabel(TLabel& l) override { return home_.CreateLabel(l); }
    std::unique_ptr<platform::PanelPeer> CreatePanel(TPanel& p) override { return home_.CreatePanel(p); }
    std::unique_ptr<platform::StatusBarPeer> CreateStatusBar(TStatusBar& b) override {
        return home_.CreateStatusBar(b);
    }
    std::unique_ptr<platform::RichEditPeer> CreateRichEdit(TRichEdit& e) override { return home_.CreateRichEdit(e); }
    std::unique_ptr<platform::RowListPeer> CreateFileList(TFileListBox& l) override { return home_.CreateFileList(l); }
    std::unique_ptr<platform::RowListPeer> CreateDirectoryList(TDirectoryListBox& l) override {
        return home_.CreateDirectoryList(l);
    }
    std::unique_ptr<platform::ChoiceBoxPeer> CreateDriveBox(TDriveComboBox& b) override {
        return home_.CreateDriveBox(b);
    }
    std::unique_ptr<platform::ChoiceBoxPeer> CreateFilterBox(TFilterComboBox& b) override {
        return home_.CreateFilterBox(b);
    }
    std::unique_ptr<platform::FileDialogPeer> CreateFileDialog(TOpenDialog& d) override {
        return home_.CreateFileDialog(d);
    }
    std::unique_ptr<platform::FontDialogPeer> CreateFontDialog(TFontDialog& d) override {
        return home_.CreateFontDialog(d);
    }
    platform::FileSystem& Files() override { return files_; }
    int ShowMessageDialog(const std::string& message, TMsgDlgType type, std::uint32_t buttons) override {
        return home_.ShowMessageDialog(message, type, buttons);
    }
    void PlayAlert() override { home_.PlayAlert(); }
    void ShowStartupError(const std::string& caption, const std::string& text) override {
        home_.ShowStartupError(caption, text);
    }
    std::string ModuleName() override { return home_.ModuleName(); }
    std::unique_ptr<platform::RepeatingTimer> StartTimer(int milliseconds, std::function<void()> tick) override {
        return home_.StartTimer(milliseconds, std::move(tick));
    }

private:
    platform::Integration& home_;
    GatedFiles files_;
};

}  // namespace

class ReadingProgressTest : public QObject, public Form1Fixture {
    Q_OBJECT

    automation::StatusLineParts Parts() const { return automation::ShownStatusLineParts(*form->StatusBar1); }
    std::optional<double> Progress() const { return Parts().Progress; }

    // Opens the large file with its second half held back, and waits for the
    // part to show; the file's name and the line's size are as before.
    void OpenHalfRead() {
        home_->gate.Hold(std::uint64_t(LargeText().size()) / 2);
        OpenThroughDialog(path_);
        QCOMPARE(Status(), path_);
        QVERIFY(automation::WaitUntil([this] { return Progress().has_value(); }));
        const automation::StatusLineParts parts = Parts();
        QVERIFY2(*parts.Progress > 0 && *parts.Progress < 1, std::to_string(*parts.Progress).c_str());
        QCOMPARE(Status(), path_);
        const TRect line = automation::ShownBounds(*form->StatusBar1);
        QCOMPARE(line.Top, lineBefore_.Top);
        QCOMPARE(line.Height, lineBefore_.Height);
        QCOMPARE(line.Width, lineBefore_.Width);
        // The text keeps the line's left end; the part takes its right end,
        // inside the line, and the two do not meet.
        const TRect& text = parts.TextBounds;
        const TRect& bar = parts.ProgressBounds;
        QCOMPARE(text.Left, textBefore_.Left);
        QVERIFY(text.Left + text.Width <= bar.Left);
        QVERIFY(bar.Left + bar.Width <= line.Width);
        QVERIFY(bar.Left + bar.Width >= line.Width - 8);
        QVERIFY(bar.Top >= 0 && bar.Top + bar.Height <= line.Height);
    }

    std::unique_ptr<GatedHome> home_;
    std::string path_;
    TRect lineBefore_, textBefore_;

private slots:
    void init() {
        home_ = std::make_unique<GatedHome>();
        QVERIFY(StartForm1());
        QVERIFY(automation::WaitUntil([this] { return automation::IsShown(*form); }));
        path_ = Path("large.txt");
        QVERIFY(testsupport::WriteAll(QFile::decodeName(path_.c_str()), LargeText()));
        QVERIFY(!Progress());
        lineBefore_ = automation::ShownBounds(*form->StatusBar1);
        textBefore_ = Parts().TextBounds;
    }
    void cleanup() {
        // The scan's threads must be let go before the document can end.
        home_->gate.Open();
        StopForm1();
        home_.reset();
    }

    void PartShowsTheReadingUntilTheTextIsWholeAndNeverGoesBeyondIt() {
        OpenHalfRead();
        if (QTest::currentTestFailed()) return;
        home_->gate.Open();
        double last = 0;
        bool beyond = false, back = false;
        QVERIFY(automation::WaitUntil([&] {
            const std::optional<double> progress = Progress();
            if (!progress) return true;
            beyond = beyond || *progress > 1;
            back = back || *progress < last;
            last = *progress;
            return false;
        }, 20000));
        QVERIFY(!beyond);
        QVERIFY(!back);
        QCOMPARE(form->RichEdit1->Text().size(), std::size_t(LargeText().size() + 400000));
        QCOMPARE(Status(), path_);
        // The text has the whole line again.
        QVERIFY(automation::WaitUntil([this] { return Parts().TextBounds == textBefore_; }));
        QCOMPARE(automation::ShownBounds(*form->StatusBar1).Height, lineBefore_.Height);
    }

    void PartGoesWhenAnotherDocumentTakesTheTextsPlace() {
        OpenHalfRead();
        if (QTest::currentTestFailed()) return;
        const std::string small = Path("small.txt");
        QVERIFY(testsupport::WriteAll(QFile::decodeName(small.c_str()), "a small file\n"));
        // Reading the small file lets the large one's scan go only then, so
        // its end cannot be what takes the part away.
        OpenThroughDialog(small);
        QVERIFY(!Progress());
        QCOMPARE(Status(), small);
    }
};

QTEST_MAIN(ReadingProgressTest)
#include "reading_progress_test.moc"
