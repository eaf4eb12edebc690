// A window that holds nothing but the Windows text view, so that the view can
// be tested under Wine as a user meets it (typing, the clipboard, scrolling,
// fonts, word wrap) apart from the rest of the program.
//
//   editor_host.exe [--wrap] [--load FILE] [--save FILE] [--timing FILE]
//
// With --timing the host writes how long the load took to the first paint, a
// keystroke at the end of the text with its repaint, Ctrl+End and a page down,
// in milliseconds, one "name value" line each, and ends; for benchmarks.
//
// F5 writes the editor's text to the --save file, byte for byte; F6 switches
// word wrap; F7 sets the font to 20 pixel high bold Courier New; F8 runs the
// font dialog as Edit > Font does (Apply sets the editor's font; with
// --failing-apply an Apply raises an error instead); Ctrl+X, Ctrl+C, Ctrl+V and
// the rest are the view's own keys.
#include "platform/win32/native.h"

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "platform/exceptions.h"
#include "platform/font_dialog.h"
#include "platform/forms.h"
#include "platform/text_files.h"
#include "platform/win32/text_view.h"
#include "platform/win32/text_view_font.h"

namespace {

std::unique_ptr<win32platform::TextView> view;
std::wstring savePath;
HFONT chosenFont = nullptr;
win32platform::FontHandle dialogFont;
bool failingApply = false;

void ShowFont(const TFont& font) {
    win32platform::FontHandle handle(font);
    view->SetFont(handle.Get(), win32platform::GdiColorOf(font.Color));
    dialogFont = std::move(handle);
}

// Edit > Font's steps: the dialog opens on the editor's font, and the editor
// takes the dialog's font afterwards, whatever the dialog returned.
void RunFontDialog(TFontDialog& dialog, TFont& editorFont) {
    dialog.SetFont(editorFont);
    dialog.Execute();
    editorFont = dialog.Font();
    ShowFont(editorFont);
}

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (view) MoveWindow(view->Window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (view) SetFocus(view->Window());
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Written beside the target and then moved over it, so that a test that waits
// for the file never reads half of it.
void Save() {
    const std::wstring part = savePath + L".part";
    {
        std::ofstream file(part.c_str(), std::ios::binary | std::ios::trunc);
        const std::string text = view->Text();
        file.write(text.data(), std::streamsize(text.size()));
    }
    MoveFileExW(part.c_str(), savePath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool wrap = false;
    std::wstring loadPath, timingPath;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    auto milliseconds = [](Clock::time_point since) {
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    };
    for (int i = 1; i < count; ++i) {
        const std::wstring argument = arguments[i];
        if (argument == L"--wrap") wrap = true;
        else if (argument == L"--load" && i + 1 < count) loadPath = arguments[++i];
        else if (argument == L"--save" && i + 1 < count) savePath = arguments[++i];
        else if (argument == L"--failing-apply") failingApply = true;
        else if (argument == L"--timing" && i + 1 < count) timingPath = arguments[++i];
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HostProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"KelvraEditorHost";
    RegisterClassW(&windowClass);
    RECT frame{0, 0, 524, 473};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExW(0, L"KelvraEditorHost", L"Kelvra editor host", WS_OVERLAPPEDWINDOW, 40, 40,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    view = std::make_unique<win32platform::TextView>(window);
    TApplication application;
    Application = &application;
    TFont editorFont;
    ShowFont(editorFont);
    TFontDialog fontDialog(nullptr);
    fontDialog.OnApply = [&](TObject*, std::intptr_t) {
        if (failingApply) throw EInvalidOperation("Apply failed on purpose");
        editorFont = fontDialog.Font();
        ShowFont(editorFont);
    };
    view->SetAlignment(platform::RowAlignment::Centre);
    view->SetWordWrap(wrap);
    if (!loadPath.empty()) {
        std::ifstream file(loadPath.c_str(), std::ios::binary | std::ios::ate);
        std::string bytes(std::size_t(std::max<std::streamoff>(0, file.tellg())), '\0');
        file.seekg(0);
        file.read(bytes.data(), std::streamsize(bytes.size()));
        view->SetText(platform::DecodeText(std::move(bytes)).text);
    }
    RECT client;
    GetClientRect(window, &client);
    MoveWindow(view->Window(), 0, 0, client.right, client.bottom, TRUE);
    ShowWindow(window, show);
    SetFocus(view->Window());
    if (!timingPath.empty()) {
        // UpdateWindow paints at once, so each figure includes its repaint.
        UpdateWindow(window);
        std::ofstream timing(timingPath.c_str());
        timing << "open_to_first_paint " << milliseconds(started) << "\n";
        auto measure = [&](const char* name, auto&& action) {
            const Clock::time_point at = Clock::now();
            action();
            UpdateWindow(view->Window());
            timing << name << " " << milliseconds(at) << "\n";
        };
        measure("caret_to_end", [&] { view->SetSelection(view->Store().Length(), view->Store().Length()); });
        measure("keystroke_at_end", [&] { SendMessageW(view->Window(), WM_CHAR, L'x', 0); });
        measure("second_keystroke_at_end", [&] { SendMessageW(view->Window(), WM_CHAR, L'x', 0); });
        measure("page_up", [&] { SendMessageW(view->Window(), WM_KEYDOWN, VK_PRIOR, 0); });
        measure("word_wrap_on", [&] { view->SetWordWrap(true); });
        measure("keystroke_wrapped", [&] { SendMessageW(view->Window(), WM_CHAR, L'y', 0); });
        DestroyWindow(window);
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_F5) {
            Save();
            continue;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_F6) {
            view->SetWordWrap(!view->WordWrap());
            continue;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_F7) {
            chosenFont = CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Courier New");
            view->SetFont(chosenFont, RGB(0, 0, 0));
            continue;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_F8) {
            RunFontDialog(fontDialog, editorFont);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    view.reset();
    Application = nullptr;
    if (chosenFont) DeleteObject(chosenFont);
    return 0;
}
