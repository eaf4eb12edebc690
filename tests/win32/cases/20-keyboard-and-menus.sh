# Keys and menus as a user uses them: the mnemonics open the menus, the menu
# bar's accelerators are taken before the focused control sees the key, and
# Tab stays in the editor while Ctrl+Tab leaves it.

# Types a line into the editor and reads the whole text back through the
# clipboard (select all, then Edit > Copy by its accelerator), which Wine
# shares with X; prints it, line breaks as LF as X has them.
editor_text_through_clipboard() {
    set_selection clipboard "$SELECTION_MARKER"
    poll_until 3000 clipboard_is_marker || return 1
    key_press ctrl+a ctrl+c
    poll_until 3000 clipboard_changed || return 1
    read_clipboard clipboard
}

clipboard_is_marker() { [[ $(read_clipboard clipboard) == "$SELECTION_MARKER" ]]; }
clipboard_changed() { [[ $(read_clipboard clipboard) != "$SELECTION_MARKER" ]]; }

case_alt_letters_open_the_menus() {
    start_kelvra
    wait_for_window
    local menu
    for menu in alt+f alt+e; do
        key_press "$menu"
        wait_for_popup || check_failed "$menu opened no menu"
        key_press Escape Escape
        poll_until 3000 test -z "$(find_other_window no && echo open)" || check_failed "Escape left the menu of $menu open"
    done
    expect_eq "program still running" "$(kelvra_ended && echo ended || echo running)" running
}

case_del_in_the_editor_runs_edit_clear() {
    start_kelvra
    wait_for_window
    probe_window "$KELVRA_CAPTION" || fail "no main window"
    type_text "first line"$'\n'"second line"
    key_press Home
    # Shift+Del and Ctrl+Del are not Del: neither runs Clear.
    key_press shift+Delete ctrl+Delete
    local text
    text=$(editor_text_through_clipboard) || fail "the editor's text did not reach the clipboard"
    [[ -n $text ]] || check_failed "Shift+Del or Ctrl+Del emptied the document"
    key_press End Delete
    text=$(editor_text_through_clipboard)
    expect_eq "text after Del" "$text" ""
}

case_tab_in_the_editor_types_a_tab() {
    start_kelvra
    wait_for_window
    probe_window "$KELVRA_CAPTION" || fail "no main window"
    local editor
    editor=$(probe_value focus | cut -d' ' -f1)
    type_text "a"
    key_press Tab
    type_text "b"
    probe_window "$KELVRA_CAPTION"
    expect_eq "focused control after Tab" "$(probe_value focus | cut -d' ' -f1)" "$editor"
    # Ctrl+Tab leaves the editor along the tab order, Ctrl+Shift+Tab comes back.
    key_press ctrl+Tab
    probe_window "$KELVRA_CAPTION"
    local after
    after=$(probe_value focus | cut -d' ' -f1)
    [[ -n $after && $after != "$editor" ]] || check_failed "Ctrl+Tab left the focus on '$after'"
    key_press ctrl+shift+Tab
    probe_window "$KELVRA_CAPTION"
    expect_eq "focused control after Ctrl+Shift+Tab" "$(probe_value focus | cut -d' ' -f1)" "$editor"
    expect_eq "text" "$(editor_text_through_clipboard)" $'a\tb'
}
