# Alt with a letter belongs to the menu bar: a letter that no menu owns types
# nothing and leaves the document unmodified. AltGr is no Alt: its characters
# still type.

# The document is unmodified when File > New opens no question.
expect_new_asks_nothing() {
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press n
    if poll_until 1000 find_other_window yes; then
        check_failed "File > New asked '$(xdotool getwindowname "$OTHER_WIN")': the document was modified"
        key_press n
        poll_until 3000 dialog_gone
    fi
}

# The regression: Alt+O, Alt+W and Alt+Q typed their letters into the editor
# and set the modified flag.
case_alt_with_a_letter_no_menu_owns_types_nothing() {
    start_kelvra
    wait_for_window
    key_press alt+o alt+w alt+q alt+shift+o alt+1
    expect_new_asks_nothing
    type_text "x"
    local text
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text after Alt+O, Alt+W, Alt+Q, Alt+Shift+O, Alt+1 and x" "$text" "x"
}

# A German keyboard in a session of its own: AltGr+Q is "@" and AltGr+E is the
# euro sign; both type, while Alt+E, the Edit menu's mnemonic, still opens it.
case_altgr_still_types_its_characters() {
    use_private_screen 1024x768x24
    setxkbmap -display "$DISPLAY" -layout de || fail "setxkbmap could not set a German keyboard"
    start_kelvra
    wait_for_window
    key_press ISO_Level3_Shift+q ISO_Level3_Shift+e
    local text
    text=$(editor_text) || fail "the editor did not answer: AltGr typed nothing"
    expect_eq "editor text after AltGr+Q and AltGr+E" "$text" "@€"
    key_press alt+e
    wait_for_popup || check_failed "Alt+E did not open the Edit menu"
    key_press Escape
}
