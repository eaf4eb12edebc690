// The Windows file layer's test program, run under Wine by run-files-suite.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>
