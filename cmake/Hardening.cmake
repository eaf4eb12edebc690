# Debian's hardening for the Linux program, as dpkg-buildflags gives it to
# every package: fortified libc calls where the optimizer can check them, the
# stack protector and stack clash protection, and relocations resolved and
# made read-only at start-up (bind-now, relro). The sanitized build goes
# without the fortified calls, which would hide overflows from
# AddressSanitizer's own checks; the Windows build has its own linker.
if(NOT WIN32)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  if(NOT KELVRA_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
