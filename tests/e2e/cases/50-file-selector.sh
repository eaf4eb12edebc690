# The file selector panel at the left: double-clicking a listed file opens
# it, double-clicking a subdirectory enters it, and the file-type box changes
# what the file list shows.
#
# The panel's controls stand at fixed places in the client area (directory
# list at y 40, 161 high, rows of 16 pixels; file list at y 204, rows of 13
# pixels; file-type box at y 452). Clicks aim at the middle of a row, which
# holds whatever width the list's frame has.

SELECTOR_DIR_ROWS_TOP=40
SELECTOR_DIR_ROW_H=16
SELECTOR_DIR_VISIBLE_ROWS=9
SELECTOR_FILE_ROWS_TOP=204
SELECTOR_FILE_ROW_H=13
SELECTOR_TYPES_Y=462
SELECTOR_STATUS_TOP=473

# Makes a short directory to start the program in, so that every row of the
# directory list is in view without scrolling; sets SELECTOR_DIR (its name as
# the system reports it) and SELECTOR_DEPTH (the row of the current directory:
# the root is row 0). The case's shell removes it when the case ends.
make_selector_dir() {
    local made
    made=$(mktemp -d /tmp/kelvra-fs.XXXXXX) || fail "cannot make a directory in /tmp"
    trap 'rm -rf "'"$made"'"' EXIT
    SELECTOR_DIR=$(cd "$made" && pwd -P)
    local rest=${SELECTOR_DIR#/}
    SELECTOR_DEPTH=$(($(tr -cd / <<<"$rest" | wc -c) + 1))
    WORK_DIR=$SELECTOR_DIR
}

# Starts the program in SELECTOR_DIR and measures where its client area is.
start_in_selector_dir() {
    start_kelvra
    wait_for_window
    poll_until 5000 measure_layout "$KELVRA_WIN" || fail "cannot measure the layout: $LAYOUT_PROBLEM"
    CLIENT_X=$GEO_X CLIENT_Y=$((GEO_Y + LAYOUT_MENU))
}

double_click_at() {
    timeout 10 xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
}

double_click_file_row() {
    double_click_at $((CLIENT_X + 40)) $((CLIENT_Y + SELECTOR_FILE_ROWS_TOP + 6 + $1 * SELECTOR_FILE_ROW_H))
}

double_click_directory_row() {
    (($1 < SELECTOR_DIR_VISIBLE_ROWS)) || fail "row $1 of the directory list is out of view"
    double_click_at $((CLIENT_X + 60)) $((CLIENT_Y + SELECTOR_DIR_ROWS_TOP + 8 + $1 * SELECTOR_DIR_ROW_H))
}

# Clicks into the editor (away from the panel, which keeps the focus after a
# double-click) and prints its whole text.
text_in_editor() {
    click_at $((CLIENT_X + 400)) $((CLIENT_Y + 200)) || return 1
    editor_text
}

# Reads the file anew on every call, so that polling sees a save that lands late.
file_holds() {
    [[ $(cat "$1") == "$2" ]]
}

editor_shows() {
    [[ $(text_in_editor) == "$1" ]]
}

# A fingerprint of the status line's pixels.
status_line_pixels() {
    local image="$CASE_DIR/status.png"
    timeout 10 import -display "$DISPLAY" -window "$KELVRA_WIN" "$image" 2>/dev/null || return 1
    convert "$image" -crop "${DESIGN_CLIENT_W}x${DESIGN_STATUS_H}+0+$((LAYOUT_MENU + SELECTOR_STATUS_TOP))" +repage \
        -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

status_line_differs_from() {
    [[ $(status_line_pixels) != "$1" ]]
}

no_popup_is_open() {
    ! find_other_window no
}

kelvra_cwd() {
    readlink "/proc/$KELVRA_PID/cwd"
}

kelvra_cwd_is() {
    [[ $(kelvra_cwd) == "$1" ]]
}

# The file opens, and the program took its name: the status line changed from
# "Untitled", and File > Save writes the edited text into that very file.
case_double_click_in_the_file_list_opens_the_file() {
    make_selector_dir
    printf 'alpha text' >"$SELECTOR_DIR/alpha.txt"
    printf 'beta text' >"$SELECTOR_DIR/beta.txt"
    start_in_selector_dir
    local untitled
    untitled=$(status_line_pixels) || fail "cannot capture the status line"

    double_click_file_row 0
    poll_until 5000 editor_shows "alpha text" || fail "the editor shows '$(text_in_editor)', not alpha.txt's text"
    poll_until 3000 status_line_differs_from "$untitled" || check_failed "the status line still reads as at start"

    key_press ctrl+End
    type_text "!"
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press s
    poll_until 5000 file_holds "$SELECTOR_DIR/alpha.txt" "alpha text!" ||
        check_failed "File > Save wrote '$(cat "$SELECTOR_DIR/alpha.txt")' into alpha.txt"
    expect_eq "beta.txt" "$(cat "$SELECTOR_DIR/beta.txt")" "beta text"
}

# The subdirectory's row comes right after the current directory's. Entering
# it moves the process's current directory there, and the file list shows
# the subdirectory's files.
case_double_click_enters_a_subdirectory() {
    make_selector_dir
    mkdir "$SELECTOR_DIR/sub"
    printf 'inside text' >"$SELECTOR_DIR/sub/inside.txt"
    printf 'outside text' >"$SELECTOR_DIR/outside.txt"
    start_in_selector_dir
    expect_eq "program's directory at start" "$(kelvra_cwd)" "$SELECTOR_DIR"

    double_click_directory_row $((SELECTOR_DEPTH + 1))
    poll_until 3000 kelvra_cwd_is "$SELECTOR_DIR/sub" ||
        fail "the program's directory is $(kelvra_cwd), not the subdirectory"
    double_click_file_row 0
    poll_until 5000 editor_shows "inside text" || fail "the editor shows '$(text_in_editor)', not sub/inside.txt's text"
}

# "All Files" is the last entry of the file-type box: chosen by keyboard in
# its open list, it brings a file of another type to the top of the file list.
case_choosing_all_files_lists_every_file() {
    make_selector_dir
    printf 'log text' >"$SELECTOR_DIR/a.log"
    printf 'text file' >"$SELECTOR_DIR/b.txt"
    start_in_selector_dir

    click_at $((CLIENT_X + 80)) $((CLIENT_Y + SELECTOR_TYPES_Y))
    wait_for_popup || fail "the file-type box opened no list"
    key_press End Return
    poll_until 3000 no_popup_is_open || fail "the file-type box's list stayed open"
    double_click_file_row 0
    poll_until 5000 editor_shows "log text" || fail "the editor shows '$(text_in_editor)', not a.log's text"
}
