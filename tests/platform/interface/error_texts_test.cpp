#include "doctest.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/interface/exceptions.h"

TEST_CASE("inOutErrorText") {
    const struct {
        int code;
        const char* text;
    } rows[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {21, "I/O error 21"},  // any other code
    };
    for (const auto& row : rows) {
        CAPTURE(row.code);
        EInOutError error(row.code);
        CHECK(error.Message() == row.text);
        CHECK(error.ErrorCode() == row.code);
    }
}

TEST_CASE("errorBoxAlwaysAddsAFullStop") {
    const struct {
        std::string_view name;
        const char* message;
        const char* shown;
    } rows[] = {
        {"plain", "Cannot open file /x", "Cannot open file /x."},
        {"already ends with one", "Done.", "Done.."},
        {"empty", "", "."},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        CHECK(platform::ErrorBoxText(row.message) == row.shown);
    }
}

TEST_CASE("startupReportNamesClassModuleAddressAndMessage") {
    int anchor = 0;
    const std::string shown = platform::ApplicationErrorText("EReadError", "Class TFoo not found", &anchor, "kelvra");
    CAPTURE(shown);
    const std::string start = "Exception EReadError in module kelvra at ";
    const std::string end = ".\nClass TFoo not found.";
    REQUIRE(shown.starts_with(start));
    REQUIRE(shown.ends_with(end));
    const std::string address = shown.substr(start.size(), shown.size() - start.size() - end.size());
    CHECK(address.size() == 2 * sizeof(void*));
    CHECK(std::stoull(address, nullptr, 16) == reinterpret_cast<std::uintptr_t>(&anchor));
    // A message that ends with a full stop gets no second one here.
    CHECK(platform::ApplicationErrorText("E", "Bad.", nullptr, "k").ends_with("\nBad."));
}

TEST_CASE("errnoMapsOntoTheTable") {
    const struct {
        std::string_view name;
        int posix, code;
    } rows[] = {
        {"ENOENT", ENOENT, 2},  {"ENOTDIR", ENOTDIR, 3}, {"EMFILE", EMFILE, 4},
        {"EACCES", EACCES, 5},  {"ENOSPC", ENOSPC, 101}, {"EIO keeps its number", EIO, EIO},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        CHECK(platform::InOutErrorCodeFromErrno(row.posix) == row.code);
    }
}
