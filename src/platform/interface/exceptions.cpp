#include "platform/interface/exceptions.h"

#include <cstdint>
#include <cstdio>

Exception::Exception(std::string message)
    : message_(std::move(message)), address_(__builtin_return_address(0)) {}

EInOutError::EInOutError(int errorCode)
    : Exception(platform::InOutErrorText(errorCode)), errorCode_(errorCode) {}

namespace platform {

std::string InOutErrorText(int errorCode) {
    switch (errorCode) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(errorCode);
    }
}

std::string CannotOpenFileText(const std::string& path) { return "Cannot open file " + path; }
std::string FileChangedText(const std::string& path) { return "File " + path + " was changed by another program"; }

std::string CannotCreateFileText(const std::string& path) { return "Cannot create file " + path; }

std::string ErrorBoxText(const std::string& message) { return message + "."; }

std::string ApplicationErrorText(const char* className, const std::string& message,
                                 const void* address, const std::string& moduleName) {
    char addressText[32];
    std::snprintf(addressText, sizeof addressText, "%0*llX", int(2 * sizeof(void*)),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    std::string text = "Exception ";
    text += className;
    text += " in module " + moduleName + " at " + addressText + ".\n" + message;
    if (message.empty() || message.back() != '.')
        text += '.';
    return text;
}

std::string ApplicationErrorText(const Exception& error, const std::string& moduleName) {
    return ApplicationErrorText(error.ClassName(), error.Message(), error.CodeAddress(), moduleName);
}

}  // namespace platform
