# The editor of the Windows program as a user meets it: typing, the clipboard
# through the Edit menu's accelerators, Clear, the font dialog with Apply, word
# wrap with its check mark, what the view draws and how it follows the keys
# and the mouse, and loading and saving through it. The editor's text is read
# through the system (WM_GETTEXT, by winprobe), the clipboard through the X
# clipboard that Wine shares, which gets LF for CR LF.

EDITOR_CAPTION="Kelvra v.0.9.1b © 2026 The Kelvra developers"

# Starts the program and waits for its window.
start_editor_case() {
    start_kelvra
    wait_for_window
    wait_for_top_window "$EDITOR_CAPTION" || fail "no main window"
}

# The focused control's text as the system reads it (escaped: \r, \n, \t, \\).
focused_text() {
    probe_window "$EDITOR_CAPTION" || return 1
    probe_value focus | sed -n 's/^[^ ]* text=//p'
}

focused_text_is() { [[ $(focused_text) == "$1" ]]; }

clipboard_equals_file() { cmp -s <(read_clipboard) "$1"; }

# Puts a file's text on the X clipboard and waits until a program under Wine
# gets it there: Wine's clipboard manager, started anew with each program,
# learns of the X clipboard's owner only a moment later, and a Ctrl+V before
# that pastes nothing.
put_on_clipboard() {
    timeout 5 xclip -i -selection clipboard <"$1"
    poll_until 10000 wine_clipboard_matches "$1" || fail "programs under Wine did not get the X clipboard's text"
}
# Wine hands the text on with CR LF for LF.
wine_clipboard_matches() {
    wine_env wine "$WINPROBE_EXE" clipboard 2>/dev/null </dev/null | tr -d '\r' | cmp -s - "$1"
}

# The editor's area of the window, in its own picture.
editor_shot() {
    import -window "$KELVRA_WIN" -crop 520x60+163+2 +repage "$CASE_DIR/$1.png"
}

# editor_shot_differs OLD NEW: takes NEW and tells whether the editor's
# pixels changed from OLD's (more than a caret's worth).
editor_shot_differs() { editor_shot_differs_by "$1" "$2" 200; }

# Pixels that differ between two shots; the blinking caret is a few of them.
pixels_between() { compare -metric AE "$CASE_DIR/$1.png" "$CASE_DIR/$2.png" null: 2>&1 | cut -d' ' -f1; }
EDITOR_CARET_PIXELS=60

# editor_shot_differs_by OLD NEW PIXELS: takes NEW and tells whether the
# editor's pixels differ from OLD's in more than PIXELS.
editor_shot_differs_by() {
    editor_shot "$2" && (($(pixels_between "$1" "$2") > $3))
}

# editor_shot_matches OLD NEW: takes NEW and tells whether it shows what OLD
# showed, the caret aside.
editor_shot_matches() {
    editor_shot "$2" && (($(pixels_between "$1" "$2") < EDITOR_CARET_PIXELS))
}

# settled_shot SHOT NAME: takes NAME with the function SHOT and tells whether
# it is a finished picture: the one taken at the previous call, a poll's
# interval before, shows the same, the caret aside. For poll_until, with a
# name of its own each time.
settled_shot() {
    local shot=$1 name=$2
    [[ -f $CASE_DIR/$name.png ]] && mv "$CASE_DIR/$name.png" "$CASE_DIR/$name-before.png"
    "$shot" "$name" || return 1
    [[ -f $CASE_DIR/$name-before.png ]] && (($(pixels_between "$name-before" "$name") < EDITOR_CARET_PIXELS))
}

# shows_text NAME: whether a picture shows text, light on dark or dark on
# light, as a window does once it is painted: one not painted yet, or only
# its ground, is of one colour.
shows_text() {
    local contrast
    contrast=$(convert "$CASE_DIR/$1.png" -colorspace gray -format '%[fx:int(100*(maxima-minima))]' info: 2>/dev/null)
    [[ -n $contrast ]] && ((contrast > 30))
}
# A finished picture of the editor's area with text in it.
editor_drawn() { settled_shot editor_shot "$1" && shows_text "$1"; }

# The Options menu by the keyboard: it has no mnemonic, so F10 takes the menu
# bar and the arrows go to it.
open_options_menu() {
    # F10 goes to the window with the keyboard focus: after a dialog, the main
    # window takes it back a moment after the dialog has gone.
    poll_until 3000 window_has_focus "$KELVRA_WIN" || xdotool windowactivate --sync "$KELVRA_WIN" 2>/dev/null
    key_press F10 Right Right Down
    wait_for_popup || fail "F10, Right, Right, Down opened no menu"
}

options_menu_gone() { test -z "$(find_other_window no && echo open)"; }

# Options > Word wrap.
switch_word_wrap() {
    open_options_menu
    key_press Return
    poll_until 3000 options_menu_gone || fail "the Options menu stayed open"
}

# The open Options menu's picture, then the menu closed again: its one item
# with or without the check mark beside it, once the menu has drawn it.
menu_shot() { import -window "$OTHER_WIN" "$CASE_DIR/$1.png"; }
menu_drawn() { settled_shot menu_shot "$1" && shows_text "$1"; }
options_menu_shot() {
    open_options_menu
    poll_until 3000 menu_drawn "$1" || fail "the Options menu did not draw its item"
    key_press Escape Escape
    poll_until 3000 options_menu_gone || fail "Escape left the Options menu open"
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
    put_on_clipboard "$CASE_DIR/lf"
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
    put_on_clipboard "$CASE_DIR/lf"
    key_press ctrl+v
    printf 'other' | timeout 5 xclip -i -selection clipboard
    key_press ctrl+a ctrl+c
    poll_until 10000 clipboard_equals_file "$CASE_DIR/lf" ||
        check_failed "the megabyte came back as $(read_clipboard | wc -c) bytes, not $(stat -c %s "$CASE_DIR/lf")"
}

case_font_dialog_apply_changes_the_editor_and_cancel_keeps_it() {
    start_editor_case
    type_text $'hello\nwide centred world'
    poll_until 3000 focused_text_is 'hello\r\nwide centred world' || fail "the editor holds '$(focused_text)'"
    poll_until 3000 editor_drawn before || fail "the editor did not draw the typed text"
    # OK at once keeps the font, though the system only stands in for the
    # window's "MS Sans Serif" and lists another face first.
    key_press ctrl+f
    wait_for_dialog
    key_press Return
    poll_until 3000 dialog_gone || check_failed "OK did not close the dialog"
    # The editor is drawn again where the dialog was; the text in the same font.
    poll_until 3000 editor_shot_matches before ok-at-once || check_failed "OK without a change changed the font"
    key_press ctrl+f
    wait_for_dialog
    expect_eq "dialog" "$(xdotool getwindowname "$OTHER_WIN")" Font
    type_text 'DejaVu Sans Mono'
    key_press alt+s
    type_text '20'
    key_press alt+a
    poll_until 3000 probe_window Font || check_failed "Apply closed the dialog"
    poll_until 3000 editor_shot_differs before applied || check_failed "Apply did not change the editor's pixels"
    key_press Escape
    poll_until 3000 dialog_gone || check_failed "Cancel did not close the dialog"
    editor_shot cancelled
    (($(pixels_between applied cancelled) < EDITOR_CARET_PIXELS)) || check_failed "Cancel took the applied font back"
    # The next Edit > Font opens on the applied face; Apply with one face and
    # OK with another leave the editor in the second.
    key_press ctrl+f
    wait_for_dialog
    poll_until 3000 probe_window Font || fail "the font dialog did not answer"
    probe_child_texts | grep -qx 'DejaVu Sans Mono' ||
        check_failed "the next Edit > Font opened on '$(probe_child_texts | head -4 | tr '\n' '|')'"
    type_text 'DejaVu Serif'
    key_press alt+a
    poll_until 3000 editor_shot_differs applied applied-again || check_failed "the second Apply did not change the editor's pixels"
    # Alt+F goes to the face box without selecting its text.
    key_press alt+f End shift+Home
    type_text 'DejaVu Sans'
    key_press Return
    poll_until 3000 dialog_gone || check_failed "OK did not close the dialog"
    poll_until 3000 editor_shot_differs applied-again ok || check_failed "OK did not take the final choice"
    (($(pixels_between applied ok) > 200)) || check_failed "OK brought an earlier font back"
    expect_eq "text after the font changes" "$(focused_text)" 'hello\r\nwide centred world'
}

case_word_wrap_changes_the_view_and_not_the_text() {
    start_editor_case
    local words
    words=$(printf 'word%s ' {1..150})
    paste_text "short"$'\n'"$words"$'\n'"end"
    key_press ctrl+Home
    local text
    text=$(focused_text)
    poll_until 3000 editor_drawn unwrapped || fail "the editor did not draw the pasted text"
    options_menu_shot menu-unchecked
    switch_word_wrap
    # The view is laid out anew and painted once the menu has gone.
    poll_until 3000 editor_shot_differs_by unwrapped wrapped 300 || check_failed "Options > Word wrap changed nothing on screen"
    expect_eq "text with word wrap" "$(focused_text)" "$text"
    options_menu_shot menu-checked
    # The check mark is all that changes in the menu.
    (($(pixels_between menu-unchecked menu-checked) > 10)) ||
        check_failed "Word wrap on shows no check mark in the Options menu"
    switch_word_wrap
    poll_until 3000 editor_shot_matches unwrapped unwrapped-again || check_failed "word wrap off did not bring the view back"
    expect_eq "text after word wrap off" "$(focused_text)" "$text"
    options_menu_shot menu-unchecked-again
    (($(pixels_between menu-unchecked menu-unchecked-again) == 0)) ||
        check_failed "Word wrap off left the check mark in the Options menu"
}

case_edit_clear_from_the_menu_empties_the_whole_document() {
    start_editor_case
    type_text $'first line\nsecond line'
    key_press Up shift+Left shift+Left
    key_press alt+e
    wait_for_popup || fail "Alt+E opened no menu"
    key_press Down Down Down Return  # Cut, Copy, Paste, Clear
    poll_until 3000 focused_text_is '' || check_failed "after Edit > Clear the editor holds '$(focused_text)'"
    type_text 'Y'
    poll_until 3000 focused_text_is 'Y' || check_failed "typing after Edit > Clear gave '$(focused_text)'"
}

case_cut_and_copy_with_nothing_selected_change_nothing() {
    start_editor_case
    type_text 'abc def'
    key_press Left Left
    printf 'marker' >"$CASE_DIR/marker"
    timeout 5 xclip -i -selection clipboard <"$CASE_DIR/marker"
    key_press ctrl+c ctrl+x
    # Typing after them shows that both keys were handled before it.
    type_text 'Z'
    poll_until 3000 focused_text_is 'abc dZef' || check_failed "Cut and Copy without a selection left '$(focused_text)'"
    clipboard_equals_file "$CASE_DIR/marker" || check_failed "the clipboard holds '$(read_clipboard)' instead of the marker"
}

# Paste is a change of the document: File > New then asks about saving it.
case_paste_marks_the_document_changed() {
    start_editor_case
    paste_text 'pasted'
    poll_until 3000 focused_text_is 'pasted' || check_failed "Paste gave '$(focused_text)'"
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press n
    wait_for_dialog
    expect_eq "question after Paste and File > New" "$(xdotool getwindowname "$OTHER_WIN")" Warning
    key_press n
    poll_until 3000 dialog_gone || fail "the question stayed open"
    poll_until 3000 focused_text_is '' || check_failed "File > New left '$(focused_text)'"
}

# Sets ED_X ED_Y ED_W ED_H: the editor's text area (inside its sunken edge) in
# the coordinates of the program's X window, which holds the menu bar above
# the client area.
read_editor_area() {
    probe_window "$EDITOR_CAPTION" || return 1
    local client_h geometry
    client_h=$(probe_value client | cut -dx -f2)
    geometry=$(probe_lines child | sed -n 's/^KelvraTextView .* at=\([0-9,]*\) \([0-9x]*\) .*/\1 \2/p' | head -n 1)
    [[ -n $geometry ]] || return 1
    read_geometry "$KELVRA_WIN" || return 1
    local at=${geometry% *} size=${geometry#* }
    ED_X=$((${at%,*} + 2))
    ED_Y=$((${at#*,} + GEO_H - client_h + 2))
    ED_W=$((${size%x*} - 4))
    ED_H=$((${size#*x} - 4))
}

# A picture of the editor's text area, kept as NAME.png.
editor_area_shot() {
    import -window "$KELVRA_WIN" -crop "${ED_W}x${ED_H}+${ED_X}+${ED_Y}" +repage "$CASE_DIR/$1.png"
}

# settled_editor_shot NAME: a picture of the editor's text area that the view
# has finished drawing (see settled_shot).
settled_editor_shot() { settled_shot editor_area_shot "$1"; }

# rows_drawn NAME TOP...: a finished picture of the editor's text area with
# text in the band of 12 pixel rows from each TOP.
rows_drawn() {
    local name=$1 top
    shift
    settled_editor_shot "$name" || return 1
    for top in "$@"; do
        [[ -n $(dark_columns "$name" "$top" 12) ]] || return 1
    done
}

# shot_differs_from OLD NEW PIXELS: takes NEW and tells whether it differs
# from OLD in more than PIXELS pixels.
shot_differs_from() {
    editor_area_shot "$2" && (($(pixels_between "$1" "$2") > $3))
}

# shot_matches OLD NEW: takes NEW and tells whether it shows what OLD showed,
# the caret aside.
shot_matches() {
    editor_area_shot "$2" && (($(pixels_between "$1" "$2") < EDITOR_CARET_PIXELS))
}

# Prints "LEFT RIGHT" of the dark pixels in a band of rows of a picture
# (TOP and HEIGHT in pixels), or nothing when the band is blank.
dark_columns() {
    convert "$CASE_DIR/$1.png" -crop "x$3+0+$2" +repage -colorspace gray -threshold 50% -negate -trim \
        -format '%O %w' info: 2>/dev/null | sed -n 's/^+\([0-9]*\)+[0-9]* \([0-9]*\)$/\1 \2/p' |
        awk '$2 > 1 {print $1, $1 + $2 - 1}'
}

# Pastes text from the X clipboard into the empty editor and waits until it is there.
editor_has_text() { [[ -n $(focused_text) ]]; }
paste_text() {
    printf '%s' "$1" >"$CASE_DIR/pasted"
    put_on_clipboard "$CASE_DIR/pasted"
    key_press ctrl+v
    poll_until 5000 editor_has_text || fail "Ctrl+V pasted nothing"
}

case_a_short_line_is_centred_and_a_wide_one_starts_at_the_left_edge() {
    start_editor_case
    # The caret ends in the short line, so the view is not scrolled sideways.
    paste_text "$(printf 'W%.0s' {1..400})"$'\n'"IIIII"
    poll_until 3000 read_editor_area || fail "the editor's place is not known"
    poll_until 3000 rows_drawn lines 0 14 || fail "the editor did not draw its first two rows"
    local left right wide_left wide_right
    read -r wide_left wide_right < <(dark_columns lines 0 12)
    read -r left right < <(dark_columns lines 14 12)
    [[ -n $left && -n $wide_left ]] || fail "no text in the editor's first two rows"
    local middle=$(((left + right) / 2))
    expect_range "middle of the short line" "$middle" $((ED_W / 2 - 10)) $((ED_W / 2 + 10))
    expect_range "left edge of the wide line" "$wide_left" 0 8
}

case_caret_keys_word_steps_shift_selection_undo_and_redo() {
    start_editor_case
    type_text $'one two three\nfour'
    key_press Up Home ctrl+Right ctrl+shift+Right ctrl+c
    printf 'two ' >"$CASE_DIR/word"
    poll_until 3000 clipboard_equals_file "$CASE_DIR/word" || check_failed "Ctrl+Shift+Right selected '$(read_clipboard)'"
    key_press End shift+Left shift+Left ctrl+c
    printf 'ee' >"$CASE_DIR/end"
    poll_until 3000 clipboard_equals_file "$CASE_DIR/end" || check_failed "End and Shift+Left selected '$(read_clipboard)'"
    key_press ctrl+Home shift+ctrl+End
    # Typing over a selection replaces it; Ctrl+Z takes that back, Ctrl+Y does it again.
    type_text 'x'
    poll_until 3000 focused_text_is 'x' || check_failed "typing over the selection left '$(focused_text)'"
    key_press ctrl+z
    poll_until 3000 focused_text_is 'one two three\r\nfour' || check_failed "Ctrl+Z left '$(focused_text)'"
    key_press ctrl+y
    poll_until 3000 focused_text_is 'x' || check_failed "Ctrl+Y left '$(focused_text)'"
}

case_mouse_click_drag_and_double_click_select() {
    start_editor_case
    paste_text $'alpha beta gamma\n'
    key_press ctrl+Home
    poll_until 3000 read_editor_area || fail "the editor's place is not known"
    poll_until 3000 rows_drawn words 0 || fail "the editor did not draw its first row"
    local left right
    read -r left right < <(dark_columns words 0 12)
    [[ -n $left ]] || fail "no text in the editor's first row"
    local y=$((ED_Y + 6)) x0=$((ED_X + left)) x1=$((ED_X + right))
    # A double-click in the middle of the line selects the middle word.
    xdotool mousemove --window "$KELVRA_WIN" $(((x0 + x1) / 2)) "$y" click --repeat 2 --delay 80 1
    key_press ctrl+c
    printf 'beta' >"$CASE_DIR/beta"
    poll_until 3000 clipboard_equals_file "$CASE_DIR/beta" || check_failed "the double-click selected '$(read_clipboard)'"
    # A drag from before the first character to past the last selects the line.
    xdotool mousemove --window "$KELVRA_WIN" $((x0 - 2)) "$y" mousedown 1 \
        mousemove --window "$KELVRA_WIN" $(((x0 + x1) / 2)) "$y" mousemove --window "$KELVRA_WIN" $((x1 + 20)) "$y" mouseup 1
    key_press ctrl+c
    printf 'alpha beta gamma' >"$CASE_DIR/line"
    poll_until 3000 clipboard_equals_file "$CASE_DIR/line" || check_failed "the drag selected '$(read_clipboard)'"
    # A click puts the caret there. It waits out the double-click time, or the
    # system would take the click and the drag's start for a double-click.
    sleep 0.6
    xdotool mousemove --window "$KELVRA_WIN" $((x0 - 2)) "$y" click 1
    type_text 'Z'
    poll_until 3000 focused_text_is 'Zalpha beta gamma\r\n' || check_failed "typing after a click gave '$(focused_text)'"
}

case_ctrl_end_scrolls_and_the_scroll_bar_thumb_brings_the_top_back() {
    start_editor_case
    paste_text "$(seq -f 'line %g' 1 3000)"
    key_press ctrl+Home
    poll_until 3000 read_editor_area || fail "the editor's place is not known"
    poll_until 3000 settled_editor_shot top || fail "the editor's picture did not settle after Ctrl+Home"
    key_press ctrl+End
    poll_until 3000 shot_differs_from top bottom 200 || check_failed "Ctrl+End did not scroll"
    # The thumb sits at the bottom of the vertical bar, above its down arrow
    # (the lines are narrow, so there is no horizontal bar under it); dragged
    # to the top, it brings the first line back.
    local bar_x=$((ED_X + ED_W - 8))
    xdotool mousemove --window "$KELVRA_WIN" "$bar_x" $((ED_Y + ED_H - 22)) mousedown 1 \
        mousemove --window "$KELVRA_WIN" "$bar_x" $((ED_Y + ED_H / 2)) \
        mousemove --window "$KELVRA_WIN" "$bar_x" "$ED_Y" mouseup 1
    # Away from the bar, whose arrow is drawn lit while the pointer is on it.
    xdotool mousemove --window "$KELVRA_WIN" $((ED_X + ED_W / 2)) $((ED_Y + ED_H / 2))
    poll_until 3000 shot_matches top top-again || check_failed "the view did not come back to the top"
}

# The editor's text as the system reads it, whichever control has the focus.
editor_text() {
    probe_window "$EDITOR_CAPTION" || return 1
    probe_lines child | sed -n 's/^KelvraTextView .* text=//p' | head -n 1
}
editor_text_is() { [[ $(editor_text) == "$1" ]]; }
focus_is_a_list_box() { probe_window "$EDITOR_CAPTION" && [[ $(probe_value focus | cut -d' ' -f1) == [Ll]ist[Bb]ox ]]; }

# The Edit menu's accelerators act on the editor while the file list has the
# focus: Del empties the document, Ctrl+V pastes into it.
case_del_and_ctrl_v_act_on_the_editor_while_the_file_list_has_the_focus() {
    start_editor_case
    type_text 'some text'
    read_geometry "$KELVRA_WIN" || fail "the window's size is not known"
    local menu_h=$((GEO_H - $(probe_value client | cut -dx -f2)))
    # The file list's lower part, below any file of the almost empty folder.
    xdotool mousemove --window "$KELVRA_WIN" 80 $((menu_h + 430)) click 1
    poll_until 3000 focus_is_a_list_box || fail "a click in the file list did not give it the focus"
    key_press Delete
    poll_until 3000 editor_text_is '' || check_failed "Del in the file list left '$(editor_text)' in the editor"
    printf 'pasted' >"$CASE_DIR/pasted"
    put_on_clipboard "$CASE_DIR/pasted"
    key_press ctrl+v
    poll_until 3000 editor_text_is 'pasted' || check_failed "Ctrl+V in the file list gave '$(editor_text)' in the editor"
    focus_is_a_list_box || check_failed "the focus left the file list"
}

# File > Save As through the system's dialog, under a new name each time.
save_as() {
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press a
    wait_for_dialog
    key_press End shift+Home
    type_text "$(windows_path "$1")"
    key_press Return
    poll_until 5000 dialog_gone || fail "the save dialog stayed open"
    poll_until 5000 test -s "$1" || fail "Save As wrote nothing to $1"
}

case_word_wrap_keeps_the_saved_bytes() {
    start_editor_case
    local words
    words=$(printf 'word%s ' {1..150})
    paste_text "short"$'\n'"$words"$'\n\n'"end"
    printf 'short\r\n%s\r\n\r\nend' "$words" >"$CASE_DIR/expected"
    save_as "$WORK_DIR/before.txt"
    cmp -s "$CASE_DIR/expected" "$WORK_DIR/before.txt" || check_failed "Save As wrote $(od -c "$WORK_DIR/before.txt" | head -2)"
    switch_word_wrap
    save_as "$WORK_DIR/wrapped.txt"
    switch_word_wrap
    save_as "$WORK_DIR/unwrapped.txt"
    cmp -s "$WORK_DIR/before.txt" "$WORK_DIR/wrapped.txt" || check_failed "word wrap on changed the saved bytes"
    cmp -s "$WORK_DIR/before.txt" "$WORK_DIR/unwrapped.txt" || check_failed "word wrap off changed the saved bytes"
}

# File > Open through the system's dialog; waits until the editor shows text.
open_file() {
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press o
    wait_for_dialog
    key_press End shift+Home
    type_text "$(windows_path "$1")"
    key_press Return
    poll_until 5000 dialog_gone || fail "the open dialog stayed open"
    poll_until 5000 editor_has_text || fail "Open showed nothing of $1"
}

# What the editor reads it writes back byte for byte: a file in the ANSI code
# page with every byte but the line breaks' (one CR LF among them), and UTF-8
# with a NUL byte.
case_open_and_save_as_keep_every_byte() {
    start_editor_case
    local byte
    {
        printf 'x'
        for byte in $(seq 1 255); do
            ((byte == 10 || byte == 13)) && continue
            ((byte == 100)) && printf '\r\n'
            printf "\\$(printf %03o "$byte")"
        done
        printf '\0end'
    } >"$WORK_DIR/ansi.txt"
    printf 'x Grüße \0 ☺ 日本語\r\n\r\nend' >"$WORK_DIR/utf8.txt"
    local name
    for name in ansi utf8; do
        open_file "$WORK_DIR/$name.txt"
        save_as "$WORK_DIR/$name-saved.txt"
        cmp -s "$WORK_DIR/$name.txt" "$WORK_DIR/$name-saved.txt" ||
            check_failed "$name.txt came back as $(cmp "$WORK_DIR/$name.txt" "$WORK_DIR/$name-saved.txt" 2>&1)"
    done
}
