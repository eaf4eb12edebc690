// Saves a file through the platform, as the tests of saving run it under another
// user (with setpriv): save_file PATH TEXT. Prints the error's message and ends
// with 1 when the save fails, ends with 0 when it succeeds.
#include <cstdio>

#include "platform/interface/exceptions.h"
#include "platform/text/text_files.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_file PATH TEXT\n");
        return 2;
    }
    try {
        platform::WriteFileAtomically(argv[1], argv[2]);
    } catch (const Exception& error) {
        std::printf("%s", error.Message().c_str());
        return 1;
    }
    return 0;
}
