# KELVRA_SANITIZE=ON builds everything under AddressSanitizer (with its leak
# checker) and UndefinedBehaviorSanitizer, for a second build folder in which
# the tests run once more (scripts/test does it in build-asan/).
#
# Undefined behaviour is made fatal at compile time as well, so that a fault
# ends the test that found it even where UBSAN_OPTIONS does not reach.
option(KELVRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KELVRA_SANITIZE)
  set(kelvra_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${kelvra_sanitizer_flags} -O1 -g)
  add_link_options(${kelvra_sanitizer_flags})
endif()
