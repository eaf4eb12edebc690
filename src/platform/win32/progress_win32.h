#pragma once
// A progress window for work that may take a while (a long load, save or
// print): it appears only once the work has run for half a second, so that
// quick work shows nothing, and blocks the window that was active meanwhile.
#include <cstdint>
#include <string>

#include "platform/win32/native_win32.h"

namespace win32platform {

class ProgressWindow {
public:
    enum class Kind { Uncancellable, Cancellable };

    ProgressWindow(const std::string& label, Kind kind);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void SetLabel(const std::string& label);

    // Moves the bar to done of total (an unknown total of 0 keeps it still)
    // and lets the window repaint. The user's input is held back from every
    // other window; cancellable work takes the Cancel button's and Esc.
    void Report(std::uint64_t done, std::uint64_t total);

    bool Cancelled() const { return cancelled_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void Pump();

    const Kind kind_;
    std::wstring label_;
    const ULONGLONG started_;
    HWND owner_;
    HWND window_ = nullptr, labelWindow_ = nullptr, bar_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace win32platform
