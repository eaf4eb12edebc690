# The class library's GUI-free rules, tested by the same doctest programs as
# on Linux, here as Windows programs of the Windows build under Wine.

case_rule_tests_pass_as_windows_programs() {
    local tests=("$BUILD_DIR"/tests/*_test.exe)
    [[ -e ${tests[0]} ]] || skip_case "the Windows build has no rule tests"
    local test name
    for test in "${tests[@]}"; do
        name=$(basename "$test" .exe)
        if ! wine_env wine "$test" >"$CASE_DIR/$name.log" 2>&1 </dev/null; then
            check_failed "$name failed under Wine:"
            tail -n 30 "$CASE_DIR/$name.log"
        fi
    done
}
