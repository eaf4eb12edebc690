# The editor of the Windows program as a user meets it: typing, the clipboard
# through the Edit menu's accelerators, a megabyte character for character, the
# font dialog's Apply and Cancel, and word wrap for display only. The editor's
# text is read through the system (WM_GETTEXT, by winprobe), the clipboard
# through the X clipboard that Wine shares, which gets LF for CR LF.

EDITOR_CAPTION="Kelvra v.0.9.1b © 2026 The Kelvra developers"

# Starts the program, waits for its window and skips the case while the
# build's editor is a placeholder.
start_editor_case() {
    start_kelvra
    wait_for_window
    wait_for_top_window "$EDITOR_CAPTION" || fail "no main window"
    editor_is_placeholder && skip_case "the editor is not in this build yet"
    return 0
}

# The focused control's text as the system reads it (escaped: \r, \n, \t, \\).
focused_text() {
    probe_window "$EDITOR_CAPTION" || return 1
    probe_value focus | sed -n 's/^[^ ]* text=//p'
}

focused_text_is() { [[ $(focused_text) == "$1" ]]; }

clipboard_equals_file() { cmp -s <(read_clipboard) "$1"; }

# The editor's area of the window, in its own picture.
editor_shot() {
    import -window "$KELVRA_WIN" -crop 520x60+163+2 +repage "$CASE_DIR/$1.png"
}
# Pixels that differ between two shots; the blinking caret is a few of them.
pixels_between() { compare -metric AE "$CASE_DIR/$1.png" "$CASE_DIR/$2.png" null: 2>&1 | cut -d' ' -f1; }
EDITOR_CARET_PIXELS=60

# Options > Word wrap by the keyboard: the Options menu has no mnemonic, so
# F10 takes the menu bar and the arrows go to it.
switch_word_wrap() {
    key_press F10 Right Right Down
    wait_for_popup || fail "F10, Right, Right, Down opened no menu"
    key_press Return
    poll_until 3000 test -z "$(find_other_window no && echo open)" || fail "the Options menu stayed open"
    # The view is laid out anew and painted once the menu has gone.
    sleep 0.3
}

case_typing_shows_in_the_editor_and_enter_is_cr_lf() {
    start_editor_case
    type_text $'first line\nsecond'
    key_press BackSpace Tab
    poll_until 3000 focused_text_is 'first line\r\nsecon\t' ||
        check_failed "the editor holds '$(focused_text)'"
}

case_copy_and_paste_through_the_clipboard_in_lf_form() {
    start_editor_case
    printf 'Grüße, “quotes”\nzweite Zeile ☺\n\nend' >"$CASE_DIR/lf"
    timeout 5 xclip -i -selection clipboard <"$CASE_DIR/lf"
    key_press ctrl+v
    poll_until 3000 focused_text_is 'Grüße, “quotes”\r\nzweite Zeile ☺\r\n\r\nend' ||
        check_failed "Paste gave '$(focused_text)'"
    printf 'other' | timeout 5 xclip -i -selection clipboard
    key_press ctrl+a ctrl+c
    poll_until 3000 clipboard_equals_file "$CASE_DIR/lf" ||
        check_failed "Copy put '$(read_clipboard | head -c 100)' on the clipboard"
    # Cut of the last line takes it out of the text and onto the clipboard.
    key_press ctrl+End shift+Home ctrl+x
    printf 'end' >"$CASE_DIR/cut"
    poll_until 3000 clipboard_equals_file "$CASE_DIR/cut" || check_failed "Cut put '$(read_clipboard)' on the clipboard"
    poll_until 3000 focused_text_is 'Grüße, “quotes”\r\nzweite Zeile ☺\r\n\r\n' ||
        check_failed "after Cut the editor holds '$(focused_text)'"
}

case_a_megabyte_pastes_and_copies_character_for_character() {
    start_editor_case
    local line
    line=$(printf 'Grüße naïve 日本語 Ελληνικά עברית 😀 tab\there %.0s' {1..3})
    : >"$CASE_DIR/lf"
    while [[ $(stat -c %s "$CASE_DIR/lf") -lt 1000000 ]]; do
        printf '%s\n%s %s\n\n' "$line" "$line" "$RANDOM" >>"$CASE_DIR/lf"
    done
    timeout 5 xclip -i -selection clipboard <"$CASE_DIR/lf"
    key_press ctrl+v
    printf 'other' | timeout 5 xclip -i -selection clipboard
    key_press ctrl+a ctrl+c
    poll_until 10000 clipboard_equals_file "$CASE_DIR/lf" ||
        check_failed "the megabyte came back as $(read_clipboard | wc -c) bytes, not $(stat -c %s "$CASE_DIR/lf")"
}

case_font_dialog_apply_changes_the_editor_and_cancel_keeps_it() {
    start_editor_case
    type_text $'hello\nwide centred world'
    editor_shot before
    key_press ctrl+f
    wait_for_dialog
    expect_eq "dialog" "$(xdotool getwindowname "$OTHER_WIN")" Font
    type_text 'DejaVu Sans Mono'
    key_press alt+s
    type_text '20'
    key_press alt+a
    poll_until 3000 probe_window Font || check_failed "Apply closed the dialog"
    sleep 0.3
    editor_shot applied
    (($(pixels_between before applied) > 200)) || check_failed "Apply did not change the editor's pixels"
    key_press Escape
    poll_until 3000 dialog_gone || check_failed "Cancel did not close the dialog"
    editor_shot cancelled
    (($(pixels_between applied cancelled) < EDITOR_CARET_PIXELS)) || check_failed "Cancel took the applied font back"
    expect_eq "text after the font changes" "$(focused_text)" 'hello\r\nwide centred world'
}

case_word_wrap_changes_the_view_and_not_the_text() {
    start_editor_case
    local words
    words=$(printf 'word%s ' {1..150})
    printf 'short\n%s\nend' "$words" | timeout 5 xclip -i -selection clipboard
    key_press ctrl+v ctrl+Home
    local text
    text=$(focused_text)
    editor_shot unwrapped
    switch_word_wrap
    editor_shot wrapped
    (($(pixels_between unwrapped wrapped) > 300)) || check_failed "Options > Word wrap changed nothing on screen"
    expect_eq "text with word wrap" "$(focused_text)" "$text"
    switch_word_wrap
    editor_shot unwrapped-again
    (($(pixels_between unwrapped unwrapped-again) < EDITOR_CARET_PIXELS)) || check_failed "word wrap off did not bring the view back"
    expect_eq "text after word wrap off" "$(focused_text)" "$text"
}
