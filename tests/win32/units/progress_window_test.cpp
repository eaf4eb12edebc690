// The progress window on Win32, run as a Windows program under Wine: it stays
// hidden for quick work, then shows over the active window, blocks it, takes
// Cancel, and gives the window back when the work ends.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include "platform/win32/native_win32.h"
#include "platform/win32/progress_win32.h"

using win32platform::ProgressWindow;

namespace {

// A plain top-level window that is active, as the program's form would be.
struct ActiveWindow {
    HWND window;
    ActiveWindow() {
        window = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        SetActiveWindow(window);
        SetForegroundWindow(window);
    }
    ~ActiveWindow() { DestroyWindow(window); }
};

HWND ShownProgressWindow() {
    HWND found = FindWindowW(win32platform::ProgramNamed(L"Progress"), nullptr);
    return found && IsWindowVisible(found) ? found : nullptr;
}

// Reports progress until the window shows or two seconds pass.
HWND ReportUntilShown(ProgressWindow& progress) {
    ULONGLONG deadline = GetTickCount64() + 2000;
    for (std::uint64_t done = 0; GetTickCount64() < deadline; ++done) {
        progress.Report(done, 1000000);
        if (HWND shown = ShownProgressWindow()) return shown;
        Sleep(10);
    }
    return nullptr;
}

}  // namespace

TEST_CASE("quick work shows no progress window") {
    ActiveWindow owner;
    {
        ProgressWindow progress("Loading", ProgressWindow::Kind::Uncancellable);
        progress.Report(1, 2);
        progress.Report(2, 2);
        CHECK(ShownProgressWindow() == nullptr);
    }
    CHECK(IsWindowEnabled(owner.window));
}

TEST_CASE("long work shows the window over the blocked one and gives it back at the end") {
    ActiveWindow owner;
    {
        ProgressWindow progress("Saving", ProgressWindow::Kind::Uncancellable);
        HWND shown = ReportUntilShown(progress);
        REQUIRE(shown != nullptr);
        CHECK(GetWindow(shown, GW_OWNER) == owner.window);
        CHECK_FALSE(IsWindowEnabled(owner.window));
        CHECK(FindWindowExW(shown, nullptr, L"Button", L"Cancel") == nullptr);
        CHECK_FALSE(progress.Cancelled());
    }
    CHECK(ShownProgressWindow() == nullptr);
    CHECK(IsWindowEnabled(owner.window));
}

TEST_CASE("cancellable work is cancelled by its Cancel button") {
    ActiveWindow owner;
    ProgressWindow progress("Printing", ProgressWindow::Kind::Cancellable);
    HWND shown = ReportUntilShown(progress);
    REQUIRE(shown != nullptr);
    HWND cancel = FindWindowExW(shown, nullptr, L"Button", L"Cancel");
    REQUIRE(cancel != nullptr);
    CHECK_FALSE(progress.Cancelled());
    PostMessageW(cancel, BM_CLICK, 0, 0);
    progress.Report(2, 3);
    CHECK(progress.Cancelled());
}
