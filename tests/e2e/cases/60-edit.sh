# The Edit commands in the running program: the clipboard that it shares with
# other programs (read and written here with xclip), Del and Edit > Clear, and
# the font dialog with its Apply button.

EDIT_MARKER="<kelvra-e2e: clipboard marker>"

clipboard_is() {
    [[ $(read_clipboard clipboard) == "$1" ]]
}

clipboard_is_not() {
    [[ $(read_clipboard clipboard) != "$1" ]]
}

# Compares a selection with a file byte for byte, without the shell dropping
# trailing line breaks on the way.
selection_matches_file() {
    timeout 20 xclip -o -selection "$1" 2>/dev/null | cmp -s - "$2"
}

# Copy and Cut put the editor's selection on the system clipboard, where
# another program reads it; Cut takes it out of the text.
case_copy_and_cut_reach_other_programs() {
    start_kelvra
    wait_for_window
    type_text $'first line\nsecond line'
    key_press ctrl+a ctrl+c
    poll_until 3000 clipboard_is $'first line\nsecond line' ||
        fail "the clipboard holds '$(read_clipboard clipboard)' after Ctrl+C"

    key_press ctrl+End shift+Home ctrl+x
    poll_until 3000 clipboard_is "second line" || fail "the clipboard holds '$(read_clipboard clipboard)' after Ctrl+X"
    type_text "Z"
    local text
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text after Ctrl+X and a typed Z" "$text" $'first line\nZ'
}

# Text that another program put on the clipboard is pasted at the caret.
case_paste_from_another_program() {
    start_kelvra
    wait_for_window
    type_text "ab"
    key_press Left
    set_selection clipboard $'pasted\ntext'
    poll_until 3000 clipboard_is $'pasted\ntext' || fail "xclip did not take the clipboard"
    key_press ctrl+v
    local text
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text after Ctrl+V" "$text" $'apasted\ntextb'
}

# paste_file_and_copy_it_back FILE TIMEOUT_MS: another program puts the file
# on the clipboard, the editor pastes it, selects it all (the primary selection
# then holds the whole text, which must be the file) and copies it. A marker
# put on each selection first tells the editor's answer from an old one.
paste_file_and_copy_it_back() {
    timeout 5 xclip -i -selection clipboard "$1" >/dev/null 2>&1
    poll_until 10000 selection_matches_file clipboard "$1" || fail "xclip did not take the clipboard"
    key_press ctrl+v
    set_selection primary "$SELECTION_MARKER"
    poll_until 3000 primary_is_marker || fail "the marker did not reach the primary selection"
    key_press ctrl+a
    poll_until "$2" primary_changed || fail "the editor did not select its text"
    selection_matches_file primary "$1" || fail "the pasted text differs from the file on the clipboard"
    set_selection clipboard "$EDIT_MARKER"
    poll_until 3000 clipboard_is "$EDIT_MARKER" || fail "xclip did not take the clipboard back"
    key_press ctrl+c
    poll_until "$2" clipboard_is_not "$EDIT_MARKER" || fail "Ctrl+C put nothing on the clipboard"
}

# Ten megabytes go in from another program and come back out byte for byte.
case_ten_megabytes_through_the_clipboard() {
    local big="$WORK_DIR/big.txt"
    yes 'The quick brown fox jumps over the lazy dog, 0123456789.' | head -c 10485760 >"$big"
    start_kelvra
    wait_for_window
    paste_file_and_copy_it_back "$big" 30000
    selection_matches_file clipboard "$big" || fail "the copied text differs from the 10 MB pasted"
}

# Puts text on the clipboard from another program and pastes it over the
# editor's text, then has the editor copy it back: the clipboard is the
# editor's own once the marker set meanwhile is gone.
copy_back_pasted_text() {
    set_selection clipboard "$1"
    poll_until 3000 clipboard_is "$1" || fail "xclip did not take the clipboard"
    key_press ctrl+a ctrl+v
    [[ $(editor_text) == "$1" ]] || fail "the editor did not paste the text"
    set_selection clipboard "$EDIT_MARKER"
    poll_until 3000 clipboard_is "$EDIT_MARKER" || fail "xclip did not take the clipboard back"
    key_press ctrl+a ctrl+c
    poll_until 10000 clipboard_is_not "$EDIT_MARKER" || fail "Ctrl+C put nothing on the clipboard"
}

# The copied text stays as it was at Copy whatever is typed afterwards, and
# each text form a reader may ask for has it: UTF-8 under each of its names,
# and Latin-1 for old clients, with '?' for what Latin-1 lacks. Pasted back
# here it comes whole; once another program takes the clipboard, theirs does.
case_copied_text_is_served_as_it_was_in_every_text_form() {
    start_kelvra
    wait_for_window
    local copied=$'caf\u00e9 \u20ac\nline two' text
    copy_back_pasted_text "$copied"
    type_text "X"
    local target
    for target in UTF8_STRING TEXT 'text/plain;charset=utf-8' text/plain; do
        expect_eq "clipboard as $target" "$(timeout 5 xclip -o -selection clipboard -t "$target")" "$copied"
    done
    expect_eq "clipboard as STRING" "$(timeout 5 xclip -o -selection clipboard -t STRING | od -An -tx1 | tr -d ' \n')" \
        "636166e9203f0a6c696e652074776f"
    local targets
    targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS | sort | tr '\n' ' ')
    expect_eq "the clipboard's targets" "$targets" \
        "MULTIPLE STRING TARGETS TEXT TIMESTAMP UTF8_STRING text/plain text/plain;charset=utf-8 "
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text after typing over the copy" "$text" "X"

    key_press ctrl+a ctrl+v
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text pasted from its own copy" "$text" "$copied"

    set_selection clipboard "from another program"
    poll_until 3000 clipboard_is "from another program" || fail "xclip did not take the clipboard"
    key_press ctrl+a ctrl+v
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text pasted after another program copied" "$text" "from another program"
}

# The program's own dialogs paste what its editor copied: the save dialog's
# name box reads the clipboard through the display like any other program.
case_copied_text_pastes_into_the_save_dialog() {
    start_kelvra
    wait_for_window
    type_text "pasted name.txt"
    key_press ctrl+a ctrl+c
    poll_until 3000 clipboard_is "pasted name.txt" || fail "Ctrl+C put nothing on the clipboard"
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press a
    wait_for_dialog || fail "File > Save As opened no dialog"
    key_press ctrl+a ctrl+v Return
    poll_until 5000 test -f "$WORK_DIR/pasted name.txt" ||
        fail "the name pasted into the save dialog saved no file: $(ls "$WORK_DIR")"
}

# A reader may ask for several targets in one request (MULTIPLE, as ICCCM
# has it), which the owner once refused; each target is converted on its own,
# and one that cannot be had is refused alone.
case_copied_text_is_served_to_a_multiple_request() {
    [[ -x ${KELVRA_CLIPBOARD_READER:-} ]] || fail "KELVRA_CLIPBOARD_READER names no program"
    start_kelvra
    wait_for_window
    local copied=$'caf\u00e9 \u20ac\nline two'
    copy_back_pasted_text "$copied"
    local answer
    answer=$(timeout 5 "$KELVRA_CLIPBOARD_READER" multiple UTF8_STRING text/plain image/png TARGETS) ||
        fail "the MULTIPLE request got no answer"
    expect_eq "the MULTIPLE answer" "$answer" "UTF8_STRING=$copied
text/plain=$copied
image/png refused
TARGETS=TARGETS MULTIPLE TIMESTAMP UTF8_STRING text/plain;charset=utf-8 text/plain TEXT STRING "
}

# Ending the program while a slow reader takes a long text in blocks once kept
# the process alive six seconds after its window closed, and the reader then
# waited for an end that never came. The transfer is ended, the reader told,
# and the process goes at once, there being no clipboard manager to wait for.
case_exit_during_a_slow_clipboard_transfer_ends_it_and_the_process() {
    [[ -x ${KELVRA_CLIPBOARD_READER:-} ]] || fail "KELVRA_CLIPBOARD_READER names no program"
    local big="$WORK_DIR/big.txt"
    yes 'Taken slowly by another program, line after line.' | head -c 10485760 >"$big"
    start_kelvra
    wait_for_window
    paste_file_and_copy_it_back "$big" 10000

    timeout 30 "$KELVRA_CLIPBOARD_READER" slow 300 >"$CASE_DIR/reader.out" 2>&1 &
    local reader=$!
    poll_until 5000 grep -q started "$CASE_DIR/reader.out" || fail "the reader got no first block"
    local closed=$(date +%s%N)
    key_press alt+F4
    expect_eq "exit code" "$(wait_for_exit 5000)" 0
    local took=$((($(date +%s%N) - closed) / 1000000))
    ((took < 1500)) || fail "the process took $took ms to end after Alt+F4"
    poll_until 3000 grep -Eq '^(end|error|gone)' "$CASE_DIR/reader.out" ||
        fail "the reader was left waiting: $(cat "$CASE_DIR/reader.out")"
    grep -q '^error' "$CASE_DIR/reader.out" || fail "the reader was not told the text did not come whole: $(cat "$CASE_DIR/reader.out")"
    wait "$reader" 2>/dev/null || true
}

# A desktop's clipboard manager keeps the copied text when the program ends:
# three megabytes, which go to it in blocks.
case_copied_text_goes_to_the_clipboard_manager_at_exit() {
    [[ -x ${KELVRA_CLIPBOARD_MANAGER:-} ]] || fail "KELVRA_CLIPBOARD_MANAGER names no program"
    local big="$WORK_DIR/big.txt" saved="$CASE_DIR/saved.txt"
    yes 'Kept by the clipboard manager, line after line.' | head -c 3145728 >"$big"
    start_kelvra
    wait_for_window
    paste_file_and_copy_it_back "$big" 10000

    "$KELVRA_CLIPBOARD_MANAGER" "$saved" >"$CASE_DIR/manager.out" 2>&1 &
    local manager=$!
    poll_until 3000 grep -q ready "$CASE_DIR/manager.out" || fail "the clipboard manager did not start"
    key_press alt+F4
    expect_eq "exit code" "$(wait_for_exit 15000)" 0
    kill "$manager" 2>/dev/null
    cmp -s "$saved" "$big" || fail "the clipboard manager kept $(stat -c %s "$saved" 2>/dev/null) bytes, not the copied text"
}

# Del with part of the text selected, and Edit > Clear chosen in the menu by
# keyboard, both empty the whole document.
case_del_and_edit_clear_empty_the_whole_document() {
    start_kelvra
    wait_for_window
    type_text $'first line\nsecond line'
    key_press Up Left Left shift+Left Delete
    type_text "Z"
    local text
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text after Del and a typed Z" "$text" "Z"

    type_text $'more\ntext'
    key_press alt+e
    wait_for_popup || fail "Alt+E opened no menu"
    key_press Down Down Down Return  # Cut, Copy, Paste, Clear
    type_text "Y"
    text=$(editor_text) || fail "the editor did not answer"
    expect_eq "editor text after Edit > Clear and a typed Y" "$text" "Y"
}

# A digest of the pixels of the editor's first text line. The dialogs are
# kept away from it, since they would be captured along with it.
editor_first_line_digest() {
    local image="$CASE_DIR/first-line.png"
    timeout 10 import -display "$DISPLAY" -window "$KELVRA_WIN" "$image" 2>/dev/null || return 1
    convert "$image" -crop "$((GEO_W - LAYOUT_PANEL - 8))x30+$((LAYOUT_PANEL + 4))+$((LAYOUT_MENU + 3))" \
        +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

first_line_differs_from() {
    local now
    now=$(editor_first_line_digest) && [[ $now != "$1" ]]
}

first_line_is() {
    [[ $(editor_first_line_digest) == "$1" ]]
}

# The first line's digest once two captures in a row agree, so that a repaint
# still on its way is not taken for the picture.
settled_first_line_digest() {
    local last now tries=0
    last=$(editor_first_line_digest) || return 1
    while ((tries++ < 20)); do
        now=$(editor_first_line_digest) || return 1
        [[ $now == "$last" ]] && { echo "$now"; return 0; }
        last=$now
    done
    return 1
}

move_dialog_down() {
    read_screen_size
    xdotool windowmove --sync "$OTHER_WIN" 0 $((SCREEN_H - 470)) 2>/dev/null
    poll_until 3000 window_has_focus "$OTHER_WIN" || xdotool windowactivate --sync "$OTHER_WIN" 2>/dev/null
}

# The real font dialog by keyboard: a face typed into its face box and
# applied shows in the editor behind the open dialog; Cancel then keeps it;
# and the next Edit > Font opens on it. The editor is only captured while a
# dialog has the focus: its caret blinks only while it has the focus itself,
# and a blink in the capture would pass for a change of font.
case_font_dialog_apply_then_cancel_keeps_the_face() {
    start_kelvra
    wait_for_window
    poll_until 5000 measure_layout "$KELVRA_WIN" || fail "cannot measure the layout: $LAYOUT_PROBLEM"
    type_text "Kelvra font sample WMW"
    local before applied

    key_press ctrl+f
    wait_for_dialog
    expect_eq "dialog caption" "$(xdotool getwindowname "$OTHER_WIN")" "Font"
    move_dialog_down
    before=$(settled_first_line_digest) || fail "cannot capture the editor"
    type_text "DejaVu Serif"  # the face box has the focus, its text selected
    key_press alt+a
    poll_until 5000 first_line_differs_from "$before" || fail "Apply did not change the editor's font"
    applied=$(settled_first_line_digest) || fail "cannot capture the editor"
    find_other_window yes || fail "the dialog closed on Apply"

    key_press Escape
    poll_until 5000 dialog_gone || fail "Esc did not close the font dialog"

    key_press ctrl+f
    wait_for_dialog
    move_dialog_down
    poll_until 3000 first_line_is "$applied" || check_failed "Cancel took the applied font back"
    local face
    face=$(editor_text) || fail "the face box did not answer Ctrl+A"
    expect_eq "face offered by the next Edit > Font" "$face" "DejaVu Serif"
    key_press Escape
    poll_until 5000 dialog_gone || fail "Esc did not close the font dialog"
}
