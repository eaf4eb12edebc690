// How opening a large file in the Windows program's real main window goes, as
// open_bench measures it on Linux: up to the editor's first paint, up to the
// moment the editor holds the whole text, up to the moment the process has no
// work left, and the process's peak memory; then Save of the whole text beside
// copying the file as a safe save writes it. A file whose text the program
// cannot hold (past what memory gives it) is timed to the box that says so,
// which the bench closes.
//
//   win32_open_bench FILE [--save SAVED]
//
// FILE is made beforehand (open_bench --write); it is opened as File > Open
// opens it. The process's peak memory is read from outside (Wine runs the
// program in the Linux process it was started as), by bench/run-wine-open-bench.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/form1.h"
#include "platform/interface/forms.h"
#include "platform/win32/native_win32.h"
#include "platform/win32/text_view_win32.h"

namespace {

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) { return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

WNDPROC viewProcedure = nullptr;
HWND viewWindow = nullptr;
double paintedAt = 0;

LRESULT CALLBACK WatchPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(viewProcedure, window, message, wParam, lParam);
    if (message == WM_PAINT && paintedAt == 0) paintedAt = NowMs();
    return result;
}

// A box the program shows while the bench waits: its time and text noted, then
// closed, as a user would.
double boxAt = 0;
std::string boxText;

BOOL CALLBACK NoteText(HWND child, LPARAM) {
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 512);
    const std::string line = win32platform::Narrow(text);
    if (line.find(' ') != std::string::npos) boxText += (boxText.empty() ? "" : " | ") + line;
    return TRUE;
}

BOOL CALLBACK CloseBox(HWND window, LPARAM) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    if (boxAt == 0) {
        boxAt = NowMs();
        EnumChildWindows(window, NoteText, 0);
    }
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK LookForBoxes(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0); }

// Handles messages for a while, or until the condition holds.
template <typename Condition>
void RunUntil(double limitMs, Condition done) {
    const double start = NowMs();
    MSG message;
    while (!done() && NowMs() - start < limitMs) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Handles messages until the process has not used more than half a core in any
// 10 ms for 300 ms; the end of its last busy moment, after since, in ms.
double MsUntilIdle(double since) {
    double lastBusy = NowMs(), at = lastBusy, cpu = ProcessCpuMs();
    RunUntil(1e9, [&] {
        const double now = NowMs();
        if (now - at >= 10) {
            const double used = ProcessCpuMs();
            if (used - cpu > 0.5 * (now - at)) lastBusy = now;
            at = now;
            cpu = used;
        }
        return now - lastBusy >= 300;
    });
    return lastBusy - since;
}

// Copying the file as a safe save writes it: to a new file, flushed to disk,
// moved into place.
double CopyFloorMs(const std::wstring& from, const std::wstring& to) {
    const double start = NowMs();
    const std::wstring temporary = to + L".new";
    HANDLE in = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::vector<char> block(4 << 20);
    DWORD got = 0, put = 0;
    while (ReadFile(in, block.data(), DWORD(block.size()), &got, nullptr) && got > 0)
        if (!WriteFile(out, block.data(), got, &put, nullptr) || put != got) std::printf("cannot write the copy\n");
    FlushFileBuffers(out);
    CloseHandle(out);
    CloseHandle(in);
    if (!MoveFileExW(temporary.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) std::printf("cannot move the copy\n");
    return NowMs() - start;
}

unsigned long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: win32_open_bench FILE [--save SAVED]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string saved = argc >= 4 && std::strcmp(argv[2], "--save") == 0 ? argv[3] : "";
    const unsigned long long size = FileSize(win32platform::Widen(path));

    TApplication application;
    application.SetTitle("Kelvra bench ");
    application.CreateForm(Form1);
    Form1->Show();
    MsUntilIdle(NowMs());
    viewWindow = win32platform::HwndOf(*Form1->RichEdit1);
    viewProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(viewWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchPaints)));
    // The view keeps itself in its window's data.
    const auto* view = reinterpret_cast<const win32platform::TextView*>(GetWindowLongPtrW(viewWindow, GWLP_USERDATA));
    SetTimer(nullptr, 0, 5, LookForBoxes);

    const double cpu = ProcessCpuMs();
    paintedAt = 0;
    const double start = NowMs();
    bool failed = false;
    try {
        Form1->RichEdit1->Lines()->LoadFromFile(path);
    } catch (const std::exception& error) {
        failed = true;
        std::printf("  opening failed: %s\n", error.what());
    }
    // A paint of the old text may come while the progress window lets
    // messages run: the first one after the load has returned counts.
    paintedAt = 0;
    InvalidateRect(viewWindow, nullptr, FALSE);
    RunUntil(120000, [] { return paintedAt != 0; });
    const double paint = paintedAt - start;
    // The whole text, or the box that says it cannot be had.
    RunUntil(600000, [&] { return boxAt != 0 || view->Store().Length() >= size; });
    const double whole = NowMs() - start;
    // The width scan of the lines goes on in idle slices after the text is in.
    RunUntil(600000, [&] { return view->WidthsMeasured(); });
    const double widths = NowMs() - start;
    const double idle = MsUntilIdle(start);
    const double used = ProcessCpuMs() - cpu;
    std::printf("win32_open_bench: %s, %.0f MiB\n", path.c_str(), double(size) / (1 << 20));
    std::printf("  first paint %.1f ms, %s %.1f ms, widths measured %.1f ms, idle %.1f ms, CPU %.1f ms\n", paint,
                boxAt != 0 ? "box" : "whole", whole, widths, idle, used);
    if (boxAt != 0)
        std::printf("  the box came at %.1f ms: \"%s\"; text held %.0f MiB\n", boxAt - start, boxText.c_str(),
                    double(view->Store().Length()) / (1 << 20));
    if (!saved.empty() && !failed && boxAt == 0) {
        const std::wstring savedW = win32platform::Widen(saved);
        const double copy = CopyFloorMs(win32platform::Widen(path), savedW);
        const double saveStart = NowMs();
        try {
            Form1->RichEdit1->Lines()->SaveToFile(saved);
        } catch (const std::exception& error) {
            std::printf("  save failed: %s\n", error.what());
        }
        const double save = NowMs() - saveStart;
        const unsigned long long savedSize = FileSize(savedW);
        DeleteFileW(savedW.c_str());
        std::printf("  save %.1f ms, copy with flush %.1f ms = %.2fx%s\n", save, copy, save / copy,
                    savedSize == size ? "" : " (the saved file's size differs)");
    }
    std::fflush(stdout);
    SetWindowLongPtrW(viewWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(viewProcedure));
    return 0;
}
