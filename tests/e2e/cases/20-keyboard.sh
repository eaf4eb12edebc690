# Keys typed into the running program: where the focus is at start, and what
# the editor does with them.

# Typed text lands in the editor without any click, so the editor has the
# keyboard focus at start; it was empty, since the text read back is exactly
# what was typed; and Tab goes into the text instead of moving the focus,
# since the keys after it still reach the editor.
case_editor_has_the_focus_at_start() {
    start_kelvra
    wait_for_window

    local typed=$'Kelvra\tfocus\nsecond line'
    type_text "$typed"
    local text
    text=$(editor_text) || fail "Ctrl+A selected nothing: the typed text did not reach the editor"
    expect_eq "editor text" "$text" "$typed"
}

# Del is the accelerator of Edit > Clear, which the menu takes before the
# editor: with the caret inside a word and nothing selected it empties the
# whole editor instead of deleting one character. A probe letter typed
# afterwards shows both the text and where the caret was left.
case_del_in_the_editor_clears_the_whole_text() {
    start_kelvra
    wait_for_window

    type_text "abcdef"
    key_press Left Left Left Delete
    type_text "Z"
    local text
    text=$(editor_text) || fail "Ctrl+A selected nothing: the typed text did not reach the editor"
    expect_eq "editor text after Del and a typed Z" "$text" "Z"
}
