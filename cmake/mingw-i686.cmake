# Cross-compiles the native 32-bit Windows program with mingw-w64 on Debian.
# The -posix variants carry std::thread and std::mutex; the -win32 ones do not.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KELVRA_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVRA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVRA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVRA_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${KELVRA_MINGW_PREFIX}-objdump)

# Headers and libraries come from the cross tree only; programs run on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KELVRA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)


# Every processor that runs a supported Windows has SSE2 (Windows 8 and later
# require it), and the text decoder's and the width scan's fast paths are
# written for it; without the flag the 32-bit build takes their slower
# word-at-a-time forms. Floating point stays on the x87 unit as before.
set(CMAKE_C_FLAGS_INIT "-msse2")
set(CMAKE_CXX_FLAGS_INIT "-msse2")
