# Ending the program: File > Exit by keyboard, Alt+F4, the close box and the
# task-bar button's Close each end it at once with exit code 0.

case_alt_f4_ends_with_code_0() {
    start_kelvra
    wait_for_window
    key_press alt+F4
    expect_eq "exit code" "$(wait_for_exit)" 0
}

case_file_exit_by_keyboard_ends_with_code_0() {
    start_kelvra
    wait_for_window
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press e
    expect_eq "exit code" "$(wait_for_exit)" 0
}

case_close_box_ends_with_code_0() {
    start_kelvra
    wait_for_window
    click_titlebar_button "$KELVRA_WIN" close || fail "no close button on the frame"
    expect_eq "exit code" "$(wait_for_exit)" 0
}

case_task_bar_close_ends_with_code_0() {
    start_kelvra
    wait_for_window
    wine_env wine "$WINPROBE_EXE" close-owner "$KELVRA_CAPTION" >/dev/null 2>&1 </dev/null ||
        fail "the main form has no owner to close"
    expect_eq "exit code" "$(wait_for_exit)" 0
}
