// A small Windows program that the Wine suite runs beside kelvra.exe, under
// the same Wine, to read what a user sees of the program's windows through
// the system's own functions: captions, client and outer sizes, the controls
// with their texts and places, the focused control, the owner that carries
// the task-bar button.
//
//   winprobe describe CAPTION   the top-level window of that exact caption
//   winprobe close-owner CAPTION  closes its owner as the task bar's Close does
//   winprobe font FACE HEIGHT   the face the system gives for that request
//   winprobe clipboard          the clipboard's text, as it is (CR LF breaks)
//   winprobe clipboard-owner    the class of the clipboard's owner window, or none
//   winprobe lists CAPTION      the rows of that window's list and combo boxes
//   winprobe cwd CAPTION        the current directory of that window's process
//   winprobe watch-status CAPTION MS  the status line of that window, as it changes
//   winprobe ready              exits with 0 (warms the Wine server up)
//
// Prints one "key value" line per fact, in UTF-8; exits with 1 when there is
// no such window, or no text on the clipboard.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace {

void Write(const std::wstring& text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), length, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

void Print(const std::wstring& line) { Write(line + L"\n"); }

// Asked with WM_GETTEXT, which the system carries across processes: a
// control's text (a status bar's, say) may not be its window's caption.
std::wstring TextOf(HWND window) {
    wchar_t buffer[4096] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &length))
        return L"<no answer>";
    return std::wstring(buffer, std::size_t(length));
}

std::wstring ClassOf(HWND window) {
    wchar_t buffer[256];
    int length = GetClassNameW(window, buffer, 256);
    return std::wstring(buffer, std::size_t(length > 0 ? length : 0));
}

std::wstring Number(long value) { return std::to_wstring(value); }

std::wstring Rect(const RECT& rect) {
    return Number(rect.left) + L"," + Number(rect.top) + L" " + Number(rect.right - rect.left) + L"x" +
           Number(rect.bottom - rect.top);
}

// Control texts may hold line breaks; they are printed escaped.
std::wstring Escaped(std::wstring text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\r') out += L"\\r";
        else if (c == L'\n') out += L"\\n";
        else if (c == L'\t') out += L"\\t";
        else if (c == L'\\') out += L"\\\\";
        else out += c;
    }
    return out;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM top) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(top), reinterpret_cast<POINT*>(&rect), 2);
    std::wstring parent = GetParent(child) == reinterpret_cast<HWND>(top) ? L"top" : ClassOf(GetParent(child));
    Print(L"child " + ClassOf(child) + L" in=" + parent + L" at=" + Rect(rect) +
          L" visible=" + Number(IsWindowVisible(child) ? 1 : 0) + L" text=" + Escaped(TextOf(child)));
    return TRUE;
}

// The program's application window carries only its task-bar button, under
// the application's title, which its error boxes bear too; a caption names
// one of the windows that a user sees, so the application window is found
// only as a form's owner.
constexpr const wchar_t* kApplicationWindowClass = L"KelvraApplication";

struct Search {
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<Search*>(search);
    if (ClassOf(window) == kApplicationWindowClass || TextOf(window) != *wanted->caption) return TRUE;
    wanted->found = window;
    return FALSE;
}

HWND FindByCaption(const std::wstring& caption) {
    Search search{&caption, nullptr};
    EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring Yes(bool value) { return value ? L"yes" : L"no"; }

// The window that carries a form's task-bar button: its class and caption,
// whether it is seen and minimised. (Its icons are read on the X side: Wine
// answers WM_GETICON from another process with none.)
void PrintOwner(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    if (!owner) {
        Print(L"owner none");
        return;
    }
    RECT outer;
    GetWindowRect(owner, &outer);
    Print(L"owner " + ClassOf(owner));
    Print(L"owner-caption " + Escaped(TextOf(owner)));
    Print(L"owner-visible " + Yes(IsWindowVisible(owner)) + L" size " + Number(outer.right - outer.left) + L"x" +
          Number(outer.bottom - outer.top));
    Print(L"owner-state " + std::wstring(IsIconic(owner) ? L"minimized" : L"normal"));
}

int Describe(const std::wstring& caption) {
    HWND window = FindByCaption(caption);
    if (!window) return 1;
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    Print(L"caption " + Escaped(TextOf(window)));
    Print(L"class " + ClassOf(window));
    Print(L"outer " + Rect(outer));
    Print(L"client " + Number(client.right) + L"x" + Number(client.bottom));
    Print(L"screen " + Number(GetSystemMetrics(SM_CXSCREEN)) + L"x" + Number(GetSystemMetrics(SM_CYSCREEN)));
    LONG style = GetWindowLongW(window, GWL_STYLE);
    std::wstring frame;
    if (style & WS_CAPTION) frame += L" caption";
    if (style & WS_SYSMENU) frame += L" sysmenu";
    if (style & WS_MINIMIZEBOX) frame += L" minimize";
    if (style & WS_MAXIMIZEBOX) frame += L" maximize";
    if (style & WS_THICKFRAME) frame += L" sizing";
    Print(L"frame" + frame);
    Print(L"enabled " + std::wstring(IsWindowEnabled(window) ? L"yes" : L"no"));
    Print(L"visible " + Yes(IsWindowVisible(window)));
    PrintOwner(window);
    Print(L"state " + std::wstring(IsZoomed(window) ? L"maximized" : IsIconic(window) ? L"minimized" : L"normal"));
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus)
        Print(L"focus " + ClassOf(thread.hwndFocus) + L" text=" + Escaped(TextOf(thread.hwndFocus)));
    else
        Print(L"focus none");
    Print(L"active " + std::wstring(thread.hwndActive == window ? L"yes" : L"no"));
    EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(window));
    // The menu's items live in the program's own process under Wine, so only
    // the bar's presence can be read from here; the cases use the menus by
    // keyboard instead.
    Print(L"menubar " + std::wstring(GetMenu(window) ? L"yes" : L"no"));
    return 0;
}

// Closes the window that carries a form's task-bar button as the task bar's
// Close does: with the system command, posted.
int CloseOwner(const std::wstring& caption) {
    HWND window = FindByCaption(caption);
    HWND owner = window ? GetWindow(window, GW_OWNER) : nullptr;
    if (!owner) return 1;
    return PostMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
}

// The face that the system gives for a requested face and height, and the
// width of a sample text in it.
int DescribeFont(const std::wstring& face, int height) {
    LOGFONTW request{};
    request.lfHeight = height;
    request.lfCharSet = DEFAULT_CHARSET;
    face.copy(request.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&request);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    wchar_t name[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, name);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE sample{};
    GetTextExtentPoint32W(dc, L"File selector:", 14, &sample);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    Print(L"face " + std::wstring(name));
    Print(L"height " + Number(metrics.tmHeight) + L" ascent " + Number(metrics.tmAscent) +
          L" internal-leading " + Number(metrics.tmInternalLeading));
    Print(L"sample-width " + Number(sample.cx));
    return 0;
}

// The clipboard's text as a program under this Wine gets it. Text that an X
// program put on the clipboard comes through Wine's clipboard manager, which
// takes a moment to learn of it.
int PrintClipboard() {
    if (!OpenClipboard(nullptr)) return 1;
    int result = 1;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(block))) {
            std::size_t length = 0, capacity = GlobalSize(block) / sizeof(wchar_t);
            while (length < capacity && text[length]) ++length;
            Write(std::wstring(text, length));
            GlobalUnlock(block);
            result = 0;
        }
    }
    CloseClipboard();
    return result;
}

// Who holds the clipboard: a program that promised its text without making it
// yet must answer for it, while it runs or as it ends.
int PrintClipboardOwner() {
    HWND owner = GetClipboardOwner();
    Print(L"owner " + (owner ? ClassOf(owner) : std::wstring(L"none")));
    return 0;
}

// The rows of a list or combo box as the system hands them to another
// process (it does so for boxes that keep their rows' texts): one "list" line
// with the box's class, place and chosen row, then one "row" line per row.
BOOL CALLBACK PrintListRows(HWND child, LPARAM top) {
    const std::wstring kind = ClassOf(child);
    const bool list = kind == L"ListBox";
    if (!list && kind != L"ComboBox") return TRUE;
    const UINT count = list ? LB_GETCOUNT : CB_GETCOUNT, chosen = list ? LB_GETCURSEL : CB_GETCURSEL;
    const UINT length = list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, text = list ? LB_GETTEXT : CB_GETLBTEXT;
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(top), reinterpret_cast<POINT*>(&rect), 2);
    const long rows = long(SendMessageW(child, count, 0, 0));
    Print(L"list " + kind + L" at=" + Rect(rect) + L" selected=" + Number(long(SendMessageW(child, chosen, 0, 0))) +
          L" rows=" + Number(rows));
    for (long row = 0; row < rows; ++row) {
        std::wstring buffer(std::size_t(SendMessageW(child, length, WPARAM(row), 0)) + 1, L'\0');
        const long got = long(SendMessageW(child, text, WPARAM(row), reinterpret_cast<LPARAM>(buffer.data())));
        Print(L"row " + Escaped(buffer.substr(0, got > 0 ? std::size_t(got) : 0)));
    }
    return TRUE;
}

int DescribeLists(const std::wstring& caption) {
    HWND window = FindByCaption(caption);
    if (!window) return 1;
    EnumChildWindows(window, PrintListRows, reinterpret_cast<LPARAM>(window));
    return 0;
}

// The current directory that the system keeps for the process of the window:
// the process parameters that its environment block points to hold it.
// The offsets are those of a 32-bit process, as the program and this helper are.
int DescribeCurrentDirectory(const std::wstring& caption) {
    HWND window = FindByCaption(caption);
    if (!window) return 1;
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    if (!process) return 1;
    struct BasicInformation {
        LONG exitStatus;
        ULONG_PTR environmentBlock, affinity;
        LONG priority;
        ULONG_PTR processId, parentId;
    } basic{};
    using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    ULONG_PTR parameters = 0;
    struct { USHORT length, capacity; ULONG_PTR buffer; } path{};
    bool read = query && query(process, 0, &basic, sizeof basic, nullptr) == 0 &&
                ReadProcessMemory(process, reinterpret_cast<void*>(basic.environmentBlock + 0x10), &parameters,
                                  sizeof parameters, nullptr) &&
                ReadProcessMemory(process, reinterpret_cast<void*>(parameters + 0x24), &path, sizeof path, nullptr);
    std::wstring text(path.length / sizeof(wchar_t), L'\0');
    read = read && ReadProcessMemory(process, reinterpret_cast<void*>(path.buffer), text.data(), path.length, nullptr);
    CloseHandle(process);
    if (!read) return 1;
    Print(L"cwd " + text);
    return 0;
}

// The status line of a window, watched for up to `ms`: one "status" line
// whenever what it shows changes, with its parts (which SB_GETPARTS counts
// without a buffer to fill, so across processes too), its text, and the
// progress bar inside it, if any, with its place in the line and its position
// of its range. The window and its status line are found once, before the
// watching: finding them by caption asks every window for its text, which
// waits for the program while it is busy. Whether a bar is there is then
// looked for without asking the program anything, every millisecond, so a bar
// that is there only briefly is still seen; what it shows is asked once it is
// found ("gone" when it went before it answered). Ends once a bar has come
// and gone, the line one part again; exits with 1 when that never happened in
// the time.
BOOL CALLBACK FindStatusBar(HWND child, LPARAM found) {
    if (ClassOf(child) != L"msctls_statusbar32") return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

BOOL CALLBACK FindProgressBar(HWND child, LPARAM found) {
    if (ClassOf(child) != L"msctls_progress32") return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, 5000, &answer)) return std::nullopt;
    return LRESULT(answer);
}

std::wstring Answer(const std::optional<LRESULT>& answer) { return answer ? Number(long(*answer)) : L"gone"; }

int WatchStatus(const std::wstring& caption, int ms) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(ms);
    HWND bar = nullptr;
    while (!bar && GetTickCount64() < end) {
        if (HWND window = FindByCaption(caption)) EnumChildWindows(window, FindStatusBar, reinterpret_cast<LPARAM>(&bar));
        if (!bar) Sleep(10);
    }
    std::wstring last;
    bool seen = false;
    while (bar && IsWindow(bar) && GetTickCount64() < end) {
        HWND progress = nullptr;
        EnumChildWindows(bar, FindProgressBar, reinterpret_cast<LPARAM>(&progress));
        if (!progress && !seen && !last.empty()) {
            Sleep(1);
            continue;
        }
        const std::optional<LRESULT> parts = Ask(bar, SB_GETPARTS, 0);
        RECT line;
        GetClientRect(bar, &line);
        std::wstring state = L"status parts=" + Answer(parts) + L" width=" + Number(line.right);
        if (progress) {
            RECT place;
            GetWindowRect(progress, &place);
            MapWindowPoints(nullptr, bar, reinterpret_cast<POINT*>(&place), 2);
            const bool visible = IsWindowVisible(progress);
            state += L" progress=" + Answer(Ask(progress, PBM_GETPOS, 0)) + L"/" +
                     Answer(Ask(progress, PBM_GETRANGE, FALSE)) + L" at=" + Rect(place) +
                     L" visible=" + Number(visible ? 1 : 0);
            seen = true;
        }
        state += L" text=" + Escaped(TextOf(bar));
        if (state != last) {
            Print(state);
            last = state;
        }
        if (!progress && seen && parts && *parts <= 1) return 0;
    }
    return 1;
}

// The screen's dpi as a program aware of it sees it.
int DescribeScreen() {
    HDC dc = GetDC(nullptr);
    Print(L"dpi " + Number(GetDeviceCaps(dc, LOGPIXELSY)));
    ReleaseDC(nullptr, dc);
    return 0;
}

// The pictures of a program file's icon group, as Explorer finds them: one
// "icon WxH BITS" line each, in the group's order.
int DescribeIconGroup(const std::wstring& program, const std::wstring& name) {
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    int result = 1;
    HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    const auto* group = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    if (group && SizeofResource(module, found) >= 6) {
        // A group: reserved, type and count words, then 14-byte entries of
        // width, height, colours, reserved, planes, bits, size and id.
        const unsigned count = group[4] | group[5] << 8;
        if (SizeofResource(module, found) >= 6 + 14 * count) {
            for (unsigned i = 0; i < count; ++i) {
                const BYTE* entry = group + 6 + 14 * i;
                const int width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
                Print(L"icon " + Number(width) + L"x" + Number(height) + L" " + Number(entry[6] | entry[7] << 8));
            }
            result = 0;
        }
    }
    FreeLibrary(module);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Sizes are read in the screen's own pixels, as the program, which is
    // aware of the dpi, gives them to the system.
    SetProcessDPIAware();
    std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == L"ready") return 0;
    if (args.size() == 2 && args[0] == L"describe") return Describe(args[1]);
    if (args.size() == 2 && args[0] == L"close-owner") return CloseOwner(args[1]);
    if (args.size() == 2 && args[0] == L"cwd") return DescribeCurrentDirectory(args[1]);
    if (args.size() == 2 && args[0] == L"lists") return DescribeLists(args[1]);
    if (args.size() == 3 && args[0] == L"font") return DescribeFont(args[1], _wtoi(args[2].c_str()));
    if (args.size() == 1 && args[0] == L"clipboard") return PrintClipboard();
    if (args.size() == 1 && args[0] == L"screen") return DescribeScreen();
    if (args.size() == 3 && args[0] == L"icon-group") return DescribeIconGroup(args[1], args[2]);
    if (args.size() == 1 && args[0] == L"clipboard-owner") return PrintClipboardOwner();
    if (args.size() == 3 && args[0] == L"watch-status") return WatchStatus(args[1], _wtoi(args[2].c_str()));
    Print(L"usage: winprobe describe CAPTION | winprobe close-owner CAPTION | winprobe font FACE HEIGHT | "
          L"winprobe lists CAPTION | winprobe cwd CAPTION | winprobe clipboard | winprobe clipboard-owner | "
          L"winprobe screen | winprobe icon-group PROGRAM NAME | winprobe watch-status CAPTION MS | winprobe ready");
    return 2;
}
