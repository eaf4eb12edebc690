# What the Linux desktop expects of a program, checked from outside: how it
# says that it cannot start, and how its windows name themselves to the window
# manager.

# The regression: without a display Qt aborted (exit code 134) with a page
# about reinstalling the program.
case_without_a_display_it_says_so_in_one_line_and_exits_with_1() {
    local unused=77
    while [[ -e /tmp/.X11-unix/X$unused ]]; do unused=$((unused + 1)); done
    local setting log
    for setting in DISPLAY= "DISPLAY=:$unused"; do
        start_kelvra "$setting"
        expect_eq "exit code with $setting" "$(wait_for_exit 10000)" 1
        log=$(grep -v -e '^==' -e 'runtime error' "$CASE_DIR/kelvra.log")
        expect_eq "lines on standard error with $setting" "$(wc -l <<<"$log")" 1
        [[ $log == "kelvra: cannot start: "* ]] || check_failed "with $setting the program said: $log"
    done
    [[ $log == *":$unused"* ]] || check_failed "the message does not name the display :$unused: $log"
}

# expect_wm_name_latin1 WIN TEXT WHAT: WM_NAME is typed STRING and holds TEXT in Latin-1.
expect_wm_name_latin1() {
    local win=$1 text=$2 what=$3 type
    type=$(xprop -id "$win" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME(\([A-Z_]*\)).*/\1/p')
    expect_eq "$what: WM_NAME type" "$type" STRING
    local latin1
    latin1=$(printf '%s' "$text" | iconv -f UTF-8 -t ISO-8859-1 | od -An -v -tx1 | tr -s ' \n' ' ' |
        sed 's/^ //; s/ $//; s/ /,0x/g; s/^/0x/')
    expect_eq "$what: WM_NAME bytes" "$(window_property "$win" WM_NAME 8x)" "$latin1"
}

# The regression: WM_NAME was typed STRING (Latin-1) but held the caption's
# UTF-8 bytes, so a window manager reading it showed "Â©" for "©". The caption
# fits Latin-1, so it goes as Latin-1; _NET_WM_NAME stays UTF-8.
case_window_names_are_in_the_encoding_their_type_declares() {
    start_kelvra
    wait_for_window
    expect_wm_name_latin1 "$KELVRA_WIN" "$KELVRA_CAPTION" "main window"
    expect_eq "main window: _NET_WM_NAME bytes" "$(window_property "$KELVRA_WIN" _NET_WM_NAME 8x)" \
        "$(utf8_hex "$KELVRA_CAPTION")"

    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press o
    wait_for_dialog
    [[ -e /no-file ]] && fail "/no-file exists on this machine"
    type_text "/no-file"
    key_press Return
    poll_until 5000 find_error_box || fail "no error box appeared"
    expect_wm_name_latin1 "$OTHER_WIN" "$KELVRA_CAPTION " "error box"
    expect_eq "error box: _NET_WM_NAME bytes" "$(window_property "$OTHER_WIN" _NET_WM_NAME 8x)" \
        "$(utf8_hex "$KELVRA_CAPTION ")"
    key_press Return
    poll_until 3000 dialog_gone || fail "the error box stayed open"
}
