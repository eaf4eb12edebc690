// The rules that the core keeps for every home, run against a home that only
// records what it is asked: the one dispatch path for handler errors, the
// editor's guards, and loading and saving a document through the store's
// pieces. A home that kept its own copy of any of them would not be called
// the way these rows expect.
#include "doctest.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/contract/integration.h"
#include "platform/interface/comctrls.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"

namespace {

struct Calls {
    std::vector<std::pair<std::string, std::string>> errorBoxes;  // caption, text
    int mouseReleases = 0;
    int clears = 0;
    std::vector<platform::RichEditSettings> settings;
    std::vector<std::pair<platform::FileTask, std::string>> progressWindows;
    std::vector<std::string> savedRuns;
    std::string savedPath;
    platform::DecodedText toRead;
    bool outOfMemoryOnLoad = false;
    bool refuseSave = false;
    // The code page that the recorded system writes new text in.
    unsigned systemTextCodePage = 65001;
    platform::SaveSettings saveSettings;
};

class RecordingApplication final : public platform::ApplicationPeer {
public:
    explicit RecordingApplication(Calls& calls) : calls_(calls) {}
    void SetTitle(const std::string&) override {}
    void MainFormCreated(TForm&) override {}
    void Run() override {}
    void Terminate() override {}
    void ReleaseMouse() override { ++calls_.mouseReleases; }
    void ShowErrorBox(const std::string& caption, const std::string& text) override {
        calls_.errorBoxes.emplace_back(caption, text);
    }

private:
    Calls& calls_;
};

class RecordingProgress final : public platform::ProgressPeer {
public:
    void Report(std::uint64_t, std::uint64_t) override {}
};

// An editor without a widget, on a real text store.
class RecordingEditor final : public platform::RichEditPeer {
public:
    explicit RecordingEditor(Calls& calls) : calls_(calls) {}
    platform::TextStore& MutableStore() { return store_; }

    NativeWidget* Native() const override { return nullptr; }
    NativeWidget* ClientNative() const override { return nullptr; }
    void PlaceIn(NativeWidget*) override {}
    void SetBounds(const TRect&) override {}
    void SetVisible(bool) override {}
    void SetFont(const TFont&) override {}
    bool Focused() const override { return false; }
    void SetFocus() override {}
    TRect ClientRect() const override { return {}; }

    const platform::TextStore& Store() const override { return store_; }
    std::string Text() const override { return store_.Text(); }
    void SetText(const std::string& text) override { store_ = platform::TextStore(text); }
    void AppendSource(std::span<const platform::SourceBlock> blocks) override { store_.AppendSource(blocks); }
    void SetRestOfText(std::function<void()>) override {}
    void SetStore(platform::TextStore&& store) override {
        if (calls_.outOfMemoryOnLoad) throw std::bad_alloc();
        store_ = std::move(store);
    }
    void Clear() override {
        ++calls_.clears;
        store_ = platform::TextStore();
    }
    void CutToClipboard() override {}
    void CopyToClipboard() override {}
    void PasteFromClipboard() override {}
    void ApplySettings(const platform::RichEditSettings& settings) override { calls_.settings.push_back(settings); }
    void FontChanged(const TFont&) override {}
    void Print(const std::string&, const TFont&, TAlignment) override {}
    std::unique_ptr<platform::ProgressPeer> ShowProgress(platform::FileTask task, const std::string& name) override {
        calls_.progressWindows.emplace_back(task, name);
        return std::make_unique<RecordingProgress>();
    }

private:
    Calls& calls_;
    platform::TextStore store_;
};

class EmptyFile final : public platform::FileAccess {
public:
    std::optional<std::size_t> ReadAt(std::uint64_t, char*, std::size_t) override { return 0; }
    bool WriteAt(std::uint64_t, platform::ByteRuns) override { return false; }
    Room Reserve(std::uint64_t) override { return Room::Unsupported; }
    bool Truncate(std::uint64_t) override { return false; }
    bool Flush() override { return false; }
    std::optional<std::uint64_t> Size() override { return 0; }
};

class RecordingFiles final : public platform::FileSystem {
public:
    explicit RecordingFiles(Calls& calls) : calls_(calls) {}
    std::string CurrentDirectory() override { return "/"; }
    std::string ChangeDirectory(const std::string& directory) override { return directory; }
    platform::DirectoryListing ListDirectory(const std::string&, const platform::FileMask&,
                                             platform::ListingContent) override {
        return {};
    }
    std::vector<platform::DriveEntry> ReadDriveEntries() override { return {}; }
    unsigned SystemAnsiCodePage() override { return 1252; }
    unsigned UsableProcessors() override { return 1; }
    void YieldThisThreadToTheWindow() override {}
    unsigned SystemTextCodePage() override { return calls_.systemTextCodePage; }
    std::string SystemTemporaryFolder() override { return "/tmp"; }
    std::string ProgramName() override { return "recorded"; }
    char32_t SystemUpperCase(char32_t c) override { return c; }
    char32_t SystemLowerCase(char32_t c) override { return c; }
    std::string ReadFileBytes(const std::string&, const platform::FileProgress&) override { return {}; }
    platform::DecodedText ReadTextFile(const std::string&, const platform::FileProgress&) override {
        return calls_.toRead;
    }
    // Every file of these rows is small, so it is read whole through ReadTextFile.
    std::unique_ptr<platform::FileAccess> OpenFileToRead(const std::string&, std::uint64_t& size) override {
        size = 0;
        return std::make_unique<EmptyFile>();
    }
    void SaveFile(const std::string& path, platform::ByteRuns runs, const platform::FileProgress&,
                  const platform::SaveSettings& settings) override {
        calls_.saveSettings = settings;
        if (calls_.refuseSave) throw EFCreateError(platform::CannotCreateFileText(path));
        calls_.savedPath = path;
        calls_.savedRuns.clear();
        for (std::string_view run : runs) calls_.savedRuns.emplace_back(run);
    }

private:
    Calls& calls_;
};

[[noreturn]] void NotInTheseRows() { throw std::logic_error("not made in these rows"); }

class RecordingHome final : public platform::Integration {
public:
    Calls calls;
    RecordingEditor* editor = nullptr;

    std::unique_ptr<platform::ApplicationPeer> CreateApplication(TApplication&) override {
        return std::make_unique<RecordingApplication>(calls);
    }
    std::unique_ptr<platform::RichEditPeer> CreateRichEdit(TRichEdit&) override {
        auto peer = std::make_unique<RecordingEditor>(calls);
        editor = peer.get();
        return peer;
    }
    std::unique_ptr<platform::FormPeer> CreateForm(TForm&) override { NotInTheseRows(); }
    std::unique_ptr<platform::MainMenuPeer> CreateMainMenu(TMainMenu&) override { NotInTheseRows(); }
    std::unique_ptr<platform::MenuItemPeer> CreateMenuItem(TMenuItem&) override { NotInTheseRows(); }
    std::unique_ptr<platform::LabelPeer> CreateLabel(TLabel&) override { NotInTheseRows(); }
    std::unique_ptr<platform::PanelPeer> CreatePanel(TPanel&) override { NotInTheseRows(); }
    std::unique_ptr<platform::StatusBarPeer> CreateStatusBar(TStatusBar&) override { NotInTheseRows(); }
    std::unique_ptr<platform::RowListPeer> CreateFileList(TFileListBox&) override { NotInTheseRows(); }
    std::unique_ptr<platform::RowListPeer> CreateDirectoryList(TDirectoryListBox&) override { NotInTheseRows(); }
    std::unique_ptr<platform::ChoiceBoxPeer> CreateDriveBox(TDriveComboBox&) override { NotInTheseRows(); }
    std::unique_ptr<platform::ChoiceBoxPeer> CreateFilterBox(TFilterComboBox&) override { NotInTheseRows(); }
    std::unique_ptr<platform::FileDialogPeer> CreateFileDialog(TOpenDialog&) override { NotInTheseRows(); }
    std::unique_ptr<platform::FontDialogPeer> CreateFontDialog(TFontDialog&) override { NotInTheseRows(); }
    platform::FileSystem& Files() override { return files_; }
    int ShowMessageDialog(const std::string&, TMsgDlgType, std::uint32_t) override { NotInTheseRows(); }
    void PlayAlert() override { NotInTheseRows(); }
    void ShowStartupError(const std::string&, const std::string&) override { NotInTheseRows(); }
    std::string ModuleName() override { return "kelvra"; }
    std::unique_ptr<platform::RepeatingTimer> StartTimer(int, std::function<void()>) override { NotInTheseRows(); }

private:
    RecordingFiles files_{calls};
};

// Puts the recording home in place for one test and the previous one back.
class InstalledHome {
public:
    InstalledHome() : previous_(platform::Home()) { platform::InstallIntegration(home); }
    ~InstalledHome() { platform::InstallIntegration(previous_); }
    RecordingHome home;

private:
    platform::Integration& previous_;
};

std::string Joined(const std::vector<std::string>& runs) {
    std::string joined;
    for (const std::string& run : runs) joined += run;
    return joined;
}

}  // namespace

TEST_CASE("EveryHandlerErrorButAbortReachesTheErrorBoxOnce") {
    struct Row {
        const char* label;
        std::function<void()> handler;
        bool boxShown;
        const char* text;
    };
    const Row rows[] = {
        {"abort is silent", [] { throw EAbort("Operation aborted"); }, false, ""},
        {"a file error keeps its text", [] { throw EFCreateError("Cannot create file /x/y.txt"); }, true,
         "Cannot create file /x/y.txt"},
        {"any exception", [] { throw std::runtime_error("plain failure"); }, true, "plain failure"},
        {"no error, no box", [] {}, false, ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.label);
        InstalledHome installed;
        TApplication application;
        application.SetTitle("Kelvra");
        application.Dispatch(row.handler);
        const Calls& calls = installed.home.calls;
        REQUIRE(calls.errorBoxes.size() == (row.boxShown ? 1u : 0u));
        if (row.boxShown) {
            CHECK(calls.errorBoxes[0].first == "Kelvra");
            CHECK(calls.errorBoxes[0].second == platform::ErrorBoxText(row.text));
        }
        // The mouse is let go whenever an error left a handler, silent or not.
        CHECK(calls.mouseReleases == (std::string(row.label) == "no error, no box" ? 0 : 1));
    }
}

TEST_CASE("AnEventRaisedByTheLibraryGoesThroughTheSameDispatch") {
    InstalledHome installed;
    TApplication application;
    TNotifyEvent failing = [](TObject*) { throw EWriteError("Failed to Save Stream"); };
    platform::RaiseEvent(failing, nullptr);
    platform::RaiseEvent(TNotifyEvent(), nullptr);  // no handler bound: nothing happens
    REQUIRE(installed.home.calls.errorBoxes.size() == 1);
    CHECK(installed.home.calls.errorBoxes[0].second == platform::ErrorBoxText("Failed to Save Stream"));
}

TEST_CASE("TheEditorsGuardsSpareTheWidgetWhatChangesNothing") {
    InstalledHome installed;
    TRichEdit edit(nullptr);
    const Calls& calls = installed.home.calls;

    edit.Clear();
    CHECK(calls.clears == 0);  // empty already: no change, so no change event either
    edit.SetText("text");
    edit.Clear();
    CHECK(calls.clears == 1);
    CHECK(edit.Text().empty());

    REQUIRE(edit.WordWrap());
    edit.SetWordWrap(true);
    CHECK(calls.settings.empty());
    edit.SetWordWrap(false);
    REQUIRE(calls.settings.size() == 1);
    CHECK_FALSE(calls.settings[0].wordWrap);
    edit.SetWordWrap(false);
    CHECK(calls.settings.size() == 1);
}

TEST_CASE("AUtf8DocumentIsSavedFromTheStorePiecesUnjoined") {
    InstalledHome installed;
    TRichEdit edit(nullptr);
    edit.SetText("hello world\r\n");
    // Two edits leave the text in several pieces of the store.
    installed.home.editor->MutableStore().Insert(5, ",");
    installed.home.editor->MutableStore().Insert(0, ">");
    edit.Lines()->SaveToFile("/tmp/saved.txt");
    const Calls& calls = installed.home.calls;
    CHECK(calls.savedPath == "/tmp/saved.txt");
    CHECK(calls.savedRuns.size() > 1);
    CHECK(Joined(calls.savedRuns) == ">hello, world\r\n");
    REQUIRE(calls.progressWindows.size() == 1);
    CHECK(calls.progressWindows[0] == std::make_pair(platform::FileTask::Saving, std::string("/tmp/saved.txt")));
}

TEST_CASE("ADocumentIsSavedInTheEncodingItWasOpenedIn") {
    InstalledHome installed;
    Calls& calls = installed.home.calls;
    TRichEdit edit(nullptr);
    calls.toRead = {"caf\xC3\xA9\r\n", platform::TextEncoding::Windows1252, std::nullopt};
    edit.Lines()->LoadFromFile("/tmp/opened.txt");
    CHECK(edit.Text() == "caf\xC3\xA9\r\n");
    REQUIRE(calls.progressWindows.size() == 1);
    CHECK(calls.progressWindows[0] == std::make_pair(platform::FileTask::Loading, std::string("/tmp/opened.txt")));

    edit.Lines()->SaveToFile("/tmp/opened.txt");
    CHECK(Joined(calls.savedRuns) == "caf\xE9\r\n");
    // Clearing the text alone keeps the encoding; a new document forgets it.
    edit.SetText("\xC3\xA9");
    edit.Clear();
    edit.SetText("\xC3\xA9");
    edit.Lines()->SaveToFile("/tmp/opened.txt");
    CHECK(Joined(calls.savedRuns) == "\xE9");
    edit.Lines()->Clear();
    edit.SetText("\xC3\xA9");
    edit.Lines()->SaveToFile("/tmp/new.txt");
    CHECK(Joined(calls.savedRuns) == "\xC3\xA9");
}

TEST_CASE("ANewDocumentIsSavedInTheSystemsCodePageAndUtf16AsUtf16") {
    InstalledHome installed;
    Calls& calls = installed.home.calls;
    TRichEdit edit(nullptr);
    // A system that writes its text in Windows-1252 gets a new document in it.
    calls.systemTextCodePage = 1252;
    edit.SetText("caf\xC3\xA9");
    edit.Lines()->SaveToFile("/tmp/new.txt");
    CHECK(Joined(calls.savedRuns) == "caf\xE9");
    // A character that the page lacks keeps the whole text in UTF-8.
    edit.SetText("\xC5\x82\xC3\xA9");
    edit.Lines()->SaveToFile("/tmp/new.txt");
    CHECK(Joined(calls.savedRuns) == "\xC5\x82\xC3\xA9");
    // A file of ASCII alone has no encoding of its own either.
    calls.toRead = {"plain\r\n", platform::TextEncoding::Undecided, std::nullopt};
    edit.Lines()->LoadFromFile("/tmp/plain.txt");
    edit.SetText("pl\xC3\xA4in");
    edit.Lines()->SaveToFile("/tmp/plain.txt");
    CHECK(Joined(calls.savedRuns) == "pl\xE4in");
    // A UTF-16 file goes back as UTF-16 of its order, its mark first, whatever the system's page.
    calls.toRead = {"h\xC3\xA9\r\n", platform::TextEncoding::Utf16Be, std::nullopt};
    edit.Lines()->LoadFromFile("/tmp/wide.txt");
    edit.Lines()->SaveToFile("/tmp/wide.txt");
    CHECK(Joined(calls.savedRuns) == std::string("\xFE\xFF\0h\0\xE9\0\r\0\n", 10));
    // The document's own save steers no save in place.
    CHECK(calls.saveSettings.keepingFolder.empty());
    CHECK(calls.saveSettings.oldBytesInMemoryLimit == platform::kOldBytesInMemoryLimit);
}

TEST_CASE("LoadingAndSavingFailWithTheFilesOwnErrors") {
    InstalledHome installed;
    Calls& calls = installed.home.calls;
    TRichEdit edit(nullptr);
    edit.SetText("kept\r\n");

    calls.outOfMemoryOnLoad = true;
    calls.toRead = {"new text", platform::TextEncoding::Utf8, std::nullopt};
    CHECK_THROWS_WITH_AS(edit.Lines()->LoadFromFile("/tmp/huge.txt"), platform::CannotOpenFileText("/tmp/huge.txt").c_str(),
                         EFOpenError);
    CHECK(edit.Text() == "kept\r\n");

    calls.refuseSave = true;
    CHECK_THROWS_WITH_AS(edit.Lines()->SaveToFile("/tmp/locked.txt"),
                         platform::CannotCreateFileText("/tmp/locked.txt").c_str(), EFCreateError);
}
