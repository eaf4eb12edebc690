#include "platform/win32/native_win32.h"

#include <cwctype>
#include <map>
#include <mutex>

namespace win32platform {

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

const std::wstring& ProgramName() {
    static const std::wstring name = [] {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
            if (length == 0) return std::wstring(L"Program");
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        std::wstring file = path.substr(path.find_last_of(L"\\/:") + 1);
        if (const std::size_t dot = file.rfind(L'.'); dot != std::wstring::npos && dot > 0) file.resize(dot);
        if (file.empty()) return std::wstring(L"Program");
        file[0] = wchar_t(std::towupper(file[0]));
        return file;
    }();
    return name;
}

const wchar_t* ProgramNamed(const wchar_t* role) {
    static std::mutex mutex;
    static std::map<std::wstring, std::wstring> names;
    std::lock_guard lock(mutex);
    auto [at, added] = names.try_emplace(role);
    if (added) at->second = ProgramName() + role;
    // A map's values stay where they are while others are added.
    return at->second.c_str();
}

HWND ParkingWindow() {
    static HWND parking = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = Instance();
        windowClass.lpszClassName = ProgramNamed(L"Parking");
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               Instance(), nullptr);
    }();
    return parking;
}

}  // namespace win32platform
