# The file commands through the real dialogs, driven by keyboard.

file_has_bytes() {
    [[ -f $1 ]] && cmp -s "$1" "$2"
}

# Typed text saved through File > Save As reaches the disk with CR LF line
# breaks, and the window shows the new name in its status line only (the
# caption stays as it is).
case_save_as_through_the_dialog_writes_cr_lf() {
    start_kelvra
    wait_for_window
    type_text $'first line\nsecond line'
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press a
    wait_for_dialog
    type_text "$WORK_DIR/saved.txt"
    key_press Return
    poll_until 5000 dialog_gone || fail "the save dialog stayed open"
    printf 'first line\r\nsecond line' >"$CASE_DIR/expected"
    poll_until 5000 file_has_bytes "$WORK_DIR/saved.txt" "$CASE_DIR/expected" ||
        fail "saved.txt holds $(od -c "$WORK_DIR/saved.txt" 2>/dev/null | head -3 | tr -s ' ')"
}

# File > New on a modified document asks first; answered No by keyboard (N),
# the text is dropped and nothing is written.
case_new_asks_and_no_discards() {
    printf 'kept\r\n' >"$WORK_DIR/doc.txt"
    start_kelvra
    wait_for_window
    type_text "unsaved"
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press n
    wait_for_dialog
    local title
    title=$(xdotool getwindowname "$OTHER_WIN")
    expect_eq "question box caption" "$title" "Warning"
    key_press n
    poll_until 5000 dialog_gone || fail "the question stayed open"
    type_text "x"
    local text
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text after New" "$text" "x"
    [[ $(ls "$WORK_DIR") == doc.txt ]] || check_failed "files were written: $(ls "$WORK_DIR")"
}
