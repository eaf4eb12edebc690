# The error reports: an error in a command is shown in a modal stop box with
# the application title as its caption and the program goes on; an error
# before the event loop shows "Application Error" and ends the program with 1.

# File > Print with no print spooler to reach fails in any build: the report
# of that failure is what is checked here, whatever its message.
case_failed_command_is_reported_and_the_program_goes_on() {
    start_kelvra
    wait_for_window
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press p
    wait_for_top_window "$KELVRA_TITLE" 10000 || fail "no box captioned with the title and one blank"
    local texts
    texts=$(probe_child_texts)
    grep -qx 'OK' <<<"$texts" || check_failed "the box has no OK button: $texts"
    grep -q '\.$' <<<"$(grep -vx 'OK' <<<"$texts")" || check_failed "the message does not end with a full stop: $texts"
    probe_window "$KELVRA_CAPTION" || fail "the main window is gone"
    expect_eq "main window while the box is up" "$(probe_value enabled)" no

    key_press Return
    poll_until 5000 eval '! probe_window "$KELVRA_TITLE"' || fail "OK did not close the box"
    probe_window "$KELVRA_CAPTION" || fail "the main window is gone after the box"
    expect_eq "main window after the box" "$(probe_value enabled)" yes
    expect_eq "main window active again" "$(probe_value active)" yes
    key_press alt+F4
    expect_eq "exit code" "$(wait_for_exit)" 0
}

# A copy of the program whose window definition names a class that does not
# exist: building the main window fails before the event loop runs.
case_error_before_the_loop_shows_application_error_and_exits_1() {
    local damaged="$WORK_DIR/kelvra-damaged.exe"
    perl -pe 's/RichEdit1: TRichEdit/RichEdit1: TRichEdiX/' "$KELVRA_EXE" >"$damaged"
    cmp -s "$KELVRA_EXE" "$damaged" && fail "the window definition was not found in the program file"
    KELVRA_EXE=$damaged start_kelvra
    wait_for_top_window "Application Error" 10000 || fail "no Application Error box"
    local texts
    texts=$(probe_child_texts)
    grep -q '^Exception EReadError in module kelvra-damaged.exe at [0-9A-F]\{8\}\.\\n.*TRichEdiX.*\.$' <<<"$texts" ||
        check_failed "unexpected report: $texts"
    key_press Return
    expect_eq "exit code" "$(wait_for_exit)" 1
}
