# Every way of closing the main window ends the program at once with exit
# code 0, even with unsaved text: no question is asked.

# Starts the program and types into it, so that there is unsaved text.
start_with_unsaved_text() {
    start_kelvra
    wait_for_window
    type_text "unsaved text"
}

expect_clean_exit() {
    local code
    code=$(wait_for_exit 10000)
    expect_eq "exit code after $1" "$code" 0
}

# Under X, Alt+F4 belongs to the window manager, which asks the window to
# close (WM_DELETE_WINDOW) just as its close box does.
case_alt_f4_ends_the_program() {
    start_with_unsaved_text
    key_press alt+F4
    expect_clean_exit "Alt+F4"
}

# Alt+F opens the File menu by its mnemonic, E chooses "&Exit".
case_file_exit_by_keyboard_ends_the_program() {
    start_with_unsaved_text
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press e
    expect_clean_exit "File > Exit"
}

# A left click on the close button of the window manager's title bar.
case_close_box_ends_the_program() {
    start_with_unsaved_text
    click_titlebar_button "$KELVRA_WIN" close || fail "found no close button on the window's frame"
    expect_clean_exit "the close box"
}
