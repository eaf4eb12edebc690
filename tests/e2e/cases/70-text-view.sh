# What the editor draws: lines centred between its edges, and a line wider than
# the view reachable from its first character.

# ink_box IMAGE X Y W H: the box "W H X Y" (relative to the region) around the
# dark pixels of a region of the image; fails when there are none.
ink_box() {
    local box
    # A black border first, so that the trim always takes black as the background.
    box=$(convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -negate -threshold 20% \
        -bordercolor black -border 1 -format '%@' info: 2>/dev/null) || return 1
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    ((BASH_REMATCH[1] > 0 && BASH_REMATCH[1] <= $4)) || return 1
    INK_W=${BASH_REMATCH[1]} INK_X=$((BASH_REMATCH[3] - 1))
}

# The first text row of the editor, inside its frame: sets ROW_X ROW_Y ROW_W ROW_H.
# Measured while the editor is still empty: text would hide its frame's edges.
first_text_row() {
    measure_layout "$KELVRA_WIN" || fail "$LAYOUT_PROBLEM"
    ROW_X=$((LAYOUT_PANEL + 3)) ROW_Y=$((LAYOUT_MENU + 2))
    ROW_W=$((LAYOUT_EDITOR_W - 6)) ROW_H=14  # less the frame
}

capture_window() {
    timeout 10 import -display "$DISPLAY" -window "$KELVRA_WIN" "$1" 2>/dev/null
}

case_a_short_line_is_centred() {
    start_kelvra
    wait_for_window
    first_text_row
    type_text "MMMMMMMM"
    key_press Home  # the caret away from the text's right end
    capture_window "$CASE_DIR/short.png" || fail "cannot capture the window"
    ink_box "$CASE_DIR/short.png" "$ROW_X" "$ROW_Y" "$((LAYOUT_EDITOR_W - 6))" "$ROW_H" ||
        fail "no text drawn in the editor's first row"
    local centre=$((INK_X + INK_W / 2)) middle=$(((LAYOUT_EDITOR_W - 6) / 2))
    expect_range "centre of the drawn line against the editor's middle" "$((centre - middle))" -4 4
}

case_a_wide_line_starts_at_the_left_edge_and_scrolls_to_its_start() {
    start_kelvra
    wait_for_window
    first_text_row
    type_text "$(printf 'W%.0s' $(seq 1 200))"
    key_press Left  # the caret off the view's edge, inside the text
    capture_window "$CASE_DIR/end.png" || fail "cannot capture the window"
    ink_box "$CASE_DIR/end.png" "$ROW_X" "$ROW_Y" "$ROW_W" "$ROW_H" || fail "no text drawn at the line's end"
    # Scrolled to the caret at the end: the line's start is out of view to the left.
    expect_range "ink starts at the left edge" "$INK_X" 0 3
    key_press Home
    capture_window "$CASE_DIR/start.png" || fail "cannot capture the window"
    ink_box "$CASE_DIR/start.png" "$ROW_X" "$ROW_Y" "$ROW_W" "$ROW_H" || fail "no text drawn at the line's start"
    expect_range "first character at the left edge" "$INK_X" 0 4
    expect_range "the line runs to the right edge" "$((INK_X + INK_W))" "$((ROW_W - 12))" "$ROW_W"
    cmp -s "$CASE_DIR/end.png" "$CASE_DIR/start.png" && check_failed "Home did not scroll the view"
    return 0
}
