# Test programs of the Windows build, run under Wine: the class library's
# GUI-free rules (the same doctest rows as on Linux) and the Win32
# implementation's own parts.

# The test cases of a program that tests/win32/wine-differences.txt leaves
# out, as doctest's exclusion option; each is named in the case's output.
excluded_cases() {
    local program=$1 excluded=""
    while read -r name test_case reason; do
        [[ $name == "$program" ]] || continue
        echo "left out under Wine: $program $test_case ($reason)" >&2
        excluded+=${excluded:+,}$test_case
    done < <(grep -v '^#' "$WIN32_DIR/wine-differences.txt")
    [[ -n $excluded ]] && echo "--test-case-exclude=$excluded"
}

# run_test_programs FOLDER: runs every *_test.exe there; fails for each that fails.
run_test_programs() {
    local tests=("$1"/*_test.exe)
    [[ -e ${tests[0]} ]] || return 1
    local test name options
    for test in "${tests[@]}"; do
        name=$(basename "$test" .exe)
        options=$(excluded_cases "$name")
        if ! wine_env wine "$test" $options >"$CASE_DIR/$name.log" 2>&1 </dev/null; then
            check_failed "$name failed under Wine:"
            tail -n 30 "$CASE_DIR/$name.log"
        fi
    done
}

# Every rule test that tests/rules/rule_tests.cmake lists is a program of the
# Windows build, so that a table moved there is seen running here too.
case_rule_tests_pass_as_windows_programs() {
    local source name listed=0
    while read -r source; do
        name=$(basename "$source" .cpp)
        listed=$((listed + 1))
        [[ -f $BUILD_DIR/tests/$name.exe ]] || check_failed "the Windows build lacks the rule test $name"
    done < <(grep -o '[A-Za-z0-9_/]*_test\.cpp' "$WIN32_DIR/../rules/rule_tests.cmake")
    ((listed > 0)) || fail "no rule tests are listed in tests/rules/rule_tests.cmake"
    run_test_programs "$BUILD_DIR/tests" || fail "the Windows build has no rule tests"
}

case_win32_unit_tests_pass() {
    run_test_programs "$BUILD_DIR/win32-tests" || fail "the Windows build has no unit tests of its own"
}
