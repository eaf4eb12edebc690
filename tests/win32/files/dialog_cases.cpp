// The open and save dialogs on the system's common dialogs, driven from a
// second thread as a user would: type a name, pick a file type, press OK.
#include <doctest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "files_suite_support.h"
#include "platform/reader/definition.h"
#include "platform/interface/dialogs.h"
#include "platform/interface/filectrl.h"

using files_suite::TemporaryFolder;
using win32platform::Narrow;
using win32platform::Widen;

namespace {

// The controls of the explorer-style dialog that a user types into and picks from.
constexpr int kFileNameBox = 0x47C;   // cmb13, the file name
constexpr int kFileTypeBox = 0x470;   // cmb1, the file types

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM result) {
    wchar_t className[16];
    GetClassNameW(window, className, 16);
    if (std::wstring_view(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

// Waits for the dialog that the thread shows, up to ten seconds.
HWND WaitForDialog(DWORD thread) {
    for (int i = 0; i < 1000; ++i) {
        HWND found = nullptr;
        EnumThreadWindows(thread, FindVisibleDialog, LPARAM(&found));
        if (found) return found;
        Sleep(10);
    }
    return nullptr;
}

std::string TextOf(HWND window) {
    wchar_t text[1024] = L"";
    SendMessageW(window, WM_GETTEXT, 1024, LPARAM(text));
    return Narrow(text);
}

// What the user does in the dialog.
struct UserAction {
    std::string typedName;  // empty: the name shown stays
    int fileType = 0;       // 1-based entry to pick; 0 keeps the one shown
    bool cancel = false;
};

// What the user saw when the dialog opened.
struct Seen {
    std::string caption;
    std::string name;
    int fileType = 0;
};

void Answer(DWORD thread, const UserAction& action, Seen& seen) {
    HWND dialog = WaitForDialog(thread);
    if (!dialog) return;
    seen.caption = TextOf(dialog);
    HWND nameBox = GetDlgItem(dialog, kFileNameBox);
    HWND typeBox = GetDlgItem(dialog, kFileTypeBox);
    seen.name = TextOf(nameBox);
    seen.fileType = int(SendMessageW(typeBox, CB_GETCURSEL, 0, 0)) + 1;
    if (action.cancel) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (action.fileType > 0) {
        SendMessageW(typeBox, CB_SETCURSEL, WPARAM(action.fileType - 1), 0);
        // The notifications that a choice in the list sends its dialog.
        for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeBox, code), LPARAM(typeBox));
    }
    if (!action.typedName.empty()) SetWindowTextW(nameBox, Widen(action.typedName).c_str());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
}

bool RunAnswered(TOpenDialog& dialog, const UserAction& action, Seen& seen) {
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] { Answer(thread, action, seen); });
    const bool chosen = dialog.Execute();
    user.join();
    return chosen;
}

const char* const kSaveFilter =
    "Text Documents|*.txt|Word for Windows|*.doc|Windows Write|*.wri|Rich Text Format|*.rtf|All Docments|*.*";

// A dialog as a window definition that gives it only its filter leaves it.
template <typename Dialog>
struct DefinedDialog : Dialog {
    explicit DefinedDialog(const char* filter) : Dialog(nullptr) {
        const platform::DefinitionObject object =
            platform::ParseDefinition(std::string("object D: T\n  Filter = '") + filter + "'\nend\n");
        // A filter refers to no component and no handler.
        struct NoLinks : ReadContext {
            TComponent& ComponentNamed(const platform::DefinitionProperty&) override { throw std::logic_error("link"); }
            TNotifyEvent NotifyHandler(const platform::DefinitionProperty&) override { throw std::logic_error("handler"); }
            TFDApplyEvent ApplyHandler(const platform::DefinitionProperty&) override { throw std::logic_error("handler"); }
        } context;
        for (const platform::DefinitionProperty& property : object.properties)
            REQUIRE(Dialog::ReadProperty(property, context));
        REQUIRE(Dialog::Filter() == filter);
    }
};

}  // namespace

TEST_CASE("the save dialog returns the typed name as a full path and offers it and its type again") {
    TemporaryFolder folder;
    platform::ChangeDirectory(folder.Path());
    DefinedDialog<TSaveDialog> dialog(kSaveFilter);

    Seen first;
    REQUIRE(RunAnswered(dialog, {"letter", 3, false}, first));
    CHECK(first.caption == "Save As");
    CHECK(first.name.empty());
    CHECK(first.fileType == 1);
    // No extension is added to a name typed without one.
    CHECK(dialog.FileName() == folder / "letter");
    CHECK(dialog.FilterIndex() == 3);

    Seen second;
    REQUIRE(RunAnswered(dialog, {}, second));
    CHECK(second.name == "letter");
    CHECK(second.fileType == 3);
    CHECK(dialog.FileName() == folder / "letter");
}

TEST_CASE("a cancelled dialog returns false and keeps its name and type") {
    TemporaryFolder folder;
    platform::ChangeDirectory(folder.Path());
    DefinedDialog<TOpenDialog> dialog(kSaveFilter);
    Seen seen;
    REQUIRE(RunAnswered(dialog, {folder / "kept.txt", 0, false}, seen));
    CHECK(seen.caption == "Open");
    CHECK_FALSE(RunAnswered(dialog, {"other.txt", 2, true}, seen));
    CHECK(dialog.FileName() == folder / "kept.txt");
    CHECK(dialog.FilterIndex() == 1);
}

TEST_CASE("the open dialog takes a name of a file that does not exist, unchecked") {
    TemporaryFolder folder;
    platform::ChangeDirectory(folder.Path());
    DefinedDialog<TOpenDialog> dialog(kSaveFilter);
    Seen seen;
    REQUIRE(RunAnswered(dialog, {"missing.txt", 0, false}, seen));
    CHECK(dialog.FileName() == folder / "missing.txt");
}
