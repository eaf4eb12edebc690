# Test programs of the Windows build, run under Wine: the class library's
# GUI-free rules (the same doctest rows as on Linux) and the Win32
# implementation's own parts.

# run_test_programs FOLDER: runs every *_test.exe there; fails for each that fails.
run_test_programs() {
    local tests=("$1"/*_test.exe)
    [[ -e ${tests[0]} ]] || return 1
    local test name
    for test in "${tests[@]}"; do
        name=$(basename "$test" .exe)
        if ! wine_env wine "$test" >"$CASE_DIR/$name.log" 2>&1 </dev/null; then
            check_failed "$name failed under Wine:"
            tail -n 30 "$CASE_DIR/$name.log"
        fi
    done
}

case_rule_tests_pass_as_windows_programs() {
    run_test_programs "$BUILD_DIR/tests" || skip_case "the Windows build has no rule tests"
}

case_win32_unit_tests_pass() {
    run_test_programs "$BUILD_DIR/win32-tests" || fail "the Windows build has no unit tests of its own"
}
