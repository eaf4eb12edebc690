#pragma once
// The errors that the class library's operations raise. Each carries the message
// that the error box shows; ClassName() and CodeAddress() feed the start-up report.
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    virtual const char* ClassName() const { return "Exception"; }
    // Where the error was raised: the code that constructed it.
    const void* CodeAddress() const { return address_; }

private:
    std::string message_;
    const void* address_;
};

#define KELVRA_EXCEPTION_CLASS(Name, Base)                           \
    class Name : public Base {                                       \
    public:                                                          \
        using Base::Base;                                            \
        const char* ClassName() const override { return #Name; }     \
    };

// The silent error: the error report drops it without a word.
KELVRA_EXCEPTION_CLASS(EAbort, Exception)
KELVRA_EXCEPTION_CLASS(EStreamError, Exception)
KELVRA_EXCEPTION_CLASS(EFOpenError, EStreamError)
KELVRA_EXCEPTION_CLASS(EFCreateError, EStreamError)
KELVRA_EXCEPTION_CLASS(EWriteError, EStreamError)
KELVRA_EXCEPTION_CLASS(EReadError, EStreamError)
KELVRA_EXCEPTION_CLASS(EPrinter, Exception)
KELVRA_EXCEPTION_CLASS(EResNotFound, Exception)
KELVRA_EXCEPTION_CLASS(EInvalidOperation, Exception)
KELVRA_EXCEPTION_CLASS(EOutOfResources, Exception)

#undef KELVRA_EXCEPTION_CLASS

// A refused file-system operation, carrying the operating system's error code
// translated to the class library's numbering (see InOutErrorCode).
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode);
    const char* ClassName() const override { return "EInOutError"; }
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

namespace platform {

// The message of an input/output error with the given code.
std::string InOutErrorText(int errorCode);

// Maps an error number of the C library (errno) onto the class library's
// input/output error codes.
int InOutErrorCodeFromErrno(int errorNumber);

// The error texts of the stream and printer operations.
std::string CannotOpenFileText(const std::string& path);
std::string CannotCreateFileText(const std::string& path);
// Another program wrote the file whose text the editor still reads from it.
std::string FileChangedText(const std::string& path);
inline constexpr const char* kFailedToSaveStreamText = "Failed to Save Stream";
inline constexpr const char* kNoDefaultPrinterText = "There is no default printer currently selected";
inline constexpr const char* kPrinterNotValidText = "Printer selected is not valid";
inline constexpr const char* kPrintingInProgressText = "Printing in progress";

// The error box text: the message with a full stop always added.
std::string ErrorBoxText(const std::string& message);

// The start-up report, shown when an error escapes before the event loop runs.
inline constexpr const char* kApplicationErrorCaption = "Application Error";
std::string ApplicationErrorText(const Exception& error, const std::string& moduleName);
std::string ApplicationErrorText(const char* className, const std::string& message,
                                 const void* address, const std::string& moduleName);

}  // namespace platform
