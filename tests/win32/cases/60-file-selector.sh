# The file selector panel of the Windows program: the four controls on the
# system's list and combo boxes, read through winprobe as another program
# reads them, driven with the mouse and keys as a user drives them.
#
# The controls stand at fixed places in the client area: the drive box at
# y 16, the directory list at y 40 (rows of 16 pixels), the file list at
# y 204 (rows of 13 pixels) and the file-type box at y 452.

SELECTOR_DRIVES_Y=16
SELECTOR_DIRS_Y=40
SELECTOR_DIR_ROW_H=16
SELECTOR_FILES_Y=204
SELECTOR_FILE_ROW_H=13
SELECTOR_TYPES_Y=452

# Starts the program in $WORK_DIR and finds its client area on the screen
# (Wine draws the menu bar inside the X window, above the client area).
start_selector() {
    start_kelvra
    wait_for_window
    probe_lists || fail "winprobe cannot read the main window's lists"
    read_geometry "$KELVRA_WIN"
    CLIENT_X=$GEO_X CLIENT_Y=$((GEO_Y + GEO_H - 492))
}

# The rows of every list and combo box of the main window, kept in $CASE_DIR/lists.
probe_lists() {
    wine_env wine "$WINPROBE_EXE" lists "$KELVRA_CAPTION" >"$CASE_DIR/lists" 2>/dev/null </dev/null
}

# rows_at Y: the rows of the box whose top is at Y in the client area.
rows_at() {
    awk -v at=" at=0,$1 " '/^list /{ on = index($0, at) > 0; next } on && /^row /{ print substr($0, 5) }' "$CASE_DIR/lists"
}

# chosen_at Y: the highlighted row of that box, -1 for none.
chosen_at() {
    sed -n "s/^list [A-Za-z]* at=0,$1 .* selected=\(-\{0,1\}[0-9]*\) .*/\1/p" "$CASE_DIR/lists"
}

# size_at Y: the width and height of that box on the screen.
size_at() {
    sed -n "s/^list [A-Za-z]* at=0,$1 \([0-9]*x[0-9]*\) .*/\1/p" "$CASE_DIR/lists"
}

# The directory list's row of the given text.
directory_row() {
    rows_at $SELECTOR_DIRS_Y | grep -nx -- "$1" | cut -d: -f1 | awk '{ print $1 - 1 }'
}

files_listed_are() {
    probe_lists && [[ $(rows_at $SELECTOR_FILES_Y | paste -sd ' ') == "$1" ]]
}

current_directory_row_is() {
    probe_lists && [[ $(rows_at $SELECTOR_DIRS_Y | sed -n "$(($(chosen_at $SELECTOR_DIRS_Y) + 1))p") == "$1" ]]
}

# The process's current directory as the system keeps it, in its Windows form
# with the closing backslash.
program_directory() {
    wine_env wine "$WINPROBE_EXE" cwd "$KELVRA_CAPTION" 2>/dev/null </dev/null | sed -n 's/^cwd //p'
}

program_directory_is() {
    [[ $(program_directory) == "$(windows_path "$1")\\" ]]
}

# The message of the error report on the screen: its texts but the button's
# and the icon's.
report_text() {
    probe_child_texts | grep -vx -e OK -e ''
}

# The status line's text, as the probe prints it (backslashes doubled).
status_line() {
    probe_window "$KELVRA_CAPTION" && probe_lines child | sed -n 's/^msctls_statusbar32 .* text=//p'
}

status_line_is() {
    [[ $(status_line) == "${1//\\/\\\\}" ]]
}

double_click_at() {
    timeout 10 xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
}

double_click_directory_row() {
    double_click_at $((CLIENT_X + 60)) $((CLIENT_Y + SELECTOR_DIRS_Y + 10 + $1 * SELECTOR_DIR_ROW_H))
}

double_click_file_row() {
    double_click_at $((CLIENT_X + 40)) $((CLIENT_Y + SELECTOR_FILES_Y + 8 + $1 * SELECTOR_FILE_ROW_H))
}

# The folder of a case: two text files in mixed letter case, a file of another
# type, a hidden text file (Wine takes names that start with a dot to be
# hidden) and a subdirectory with a file of its own.
make_selector_files() {
    printf 'beta text' >"$WORK_DIR/b.txt"
    printf 'alpha text' >"$WORK_DIR/A.txt"
    printf 'doc text' >"$WORK_DIR/c.doc"
    printf 'hidden text' >"$WORK_DIR/.hidden.txt"
    mkdir "$WORK_DIR/sub"
    printf 'inside text' >"$WORK_DIR/sub/inside.txt"
}

# At start: the working directory's text files by the first file type, in
# one order with letter case ignored, none highlighted; the chain from the
# root with the working directory highlighted, then its subdirectory; the
# drives in lower case with the working directory's marked; the six types.
case_selector_starts_at_the_working_directory() {
    make_selector_files
    start_selector
    expect_eq "files listed" "$(rows_at $SELECTOR_FILES_Y | paste -sd ' ')" "A.txt b.txt"
    expect_eq "file highlighted" "$(chosen_at $SELECTOR_FILES_Y)" -1
    local current
    current=$(directory_row work)
    [[ -n $current ]] || fail "no row for the working directory: $(rows_at $SELECTOR_DIRS_Y | paste -sd '|')"
    expect_eq "directory highlighted" "$(chosen_at $SELECTOR_DIRS_Y)" "$current"
    expect_eq "first directory row" "$(rows_at $SELECTOR_DIRS_Y | head -n 1)" 'Z:\\'
    expect_eq "row after the current one" "$(rows_at $SELECTOR_DIRS_Y | sed -n "$((current + 2))p")" sub
    local drives
    drives=$(rows_at $SELECTOR_DRIVES_Y)
    grep -qx 'c: \[.*\]' <<<"$drives" || check_failed "no fixed drive c: with its label: $drives"
    [[ $drives == "$(tr '[:upper:]' '[:lower:]' <<<"$drives")" ]] || check_failed "drives not in lower case: $drives"
    expect_eq "marked drive" "$(rows_at $SELECTOR_DRIVES_Y | sed -n "$(($(chosen_at $SELECTOR_DRIVES_Y) + 1))p")" "z: []"
    expect_eq "file types" "$(rows_at $SELECTOR_TYPES_Y | paste -sd '|')" \
        "Text Documents (TXT)|Word for Windows (DOC)|Windows Write (WRI)|Rich Text Format (RTF)|All Docments|All Files"
    expect_eq "file type chosen" "$(chosen_at $SELECTOR_TYPES_Y)" 0
    # The closed boxes are as high as the window's definition makes them.
    expect_eq "drive box size" "$(size_at $SELECTOR_DRIVES_Y)" 161x19
    expect_eq "file-type box size" "$(size_at $SELECTOR_TYPES_Y)" 161x21
}

# "All Files" is the last entry of the file-type box: chosen by keyboard in
# its open list, it lists every ordinary file, hidden ones still left out.
case_choosing_all_files_lists_every_file() {
    make_selector_files
    start_selector
    click_at $((CLIENT_X + 80)) $((CLIENT_Y + SELECTOR_TYPES_Y + 10))
    wait_for_popup || fail "the file-type box opened no list"
    key_press End Return
    poll_until 3000 files_listed_are "A.txt b.txt c.doc" ||
        fail "the file list shows '$(rows_at $SELECTOR_FILES_Y | paste -sd ' ')'"
    expect_eq "file type chosen" "$(chosen_at $SELECTOR_TYPES_Y)" 5
}

# A double-click on the subdirectory's row enters it: the directory list
# highlights it, the file list follows with the same mask, and the process's
# current directory moves there.
case_entering_a_subdirectory_moves_the_current_directory() {
    make_selector_files
    start_selector
    program_directory_is "$WORK_DIR" || fail "the program's directory at start is $(program_directory)"
    double_click_directory_row "$(directory_row sub)"
    poll_until 3000 current_directory_row_is sub ||
        fail "the highlighted directory is row $(chosen_at $SELECTOR_DIRS_Y) of: $(rows_at $SELECTOR_DIRS_Y | paste -sd '|')"
    poll_until 3000 files_listed_are "inside.txt" ||
        check_failed "the file list shows '$(rows_at $SELECTOR_FILES_Y | paste -sd ' ')'"
    program_directory_is "$WORK_DIR/sub" || check_failed "the program's directory is $(program_directory)"
    # Back up through the chain row of the working directory.
    double_click_directory_row "$(directory_row work)"
    poll_until 3000 files_listed_are "A.txt b.txt" ||
        check_failed "after going back up the file list shows '$(rows_at $SELECTOR_FILES_Y | paste -sd ' ')'"
    program_directory_is "$WORK_DIR" || check_failed "after going back up the program's directory is $(program_directory)"
}

# A double-click on a file row hands its full name to the open command: the
# status line shows it once the editor has loaded the file.
case_double_click_in_the_file_list_opens_the_file() {
    make_selector_files
    start_selector
    probe_window "$KELVRA_CAPTION" || fail "no main window"
    double_click_file_row 1
    local expected
    expected="$(windows_path "$WORK_DIR")\\b.txt"
    poll_until 5000 status_line_is "$expected" || fail "the status line reads '$(status_line)', not $expected"
}

# Entering a directory that the system refuses shows the error report with
# the text for the system's code; the lists keep what they showed and the
# process stays where it was. A folder removed after the list was read gives
# code 2; a folder its user may not enter gives code 5 (root enters any).
case_refused_directory_changes_report_the_error_text() {
    make_selector_files
    mkdir "$WORK_DIR/gone" "$WORK_DIR/locked"
    chmod 000 "$WORK_DIR/locked"
    trap 'chmod 755 "$WORK_DIR/locked"' EXIT
    start_selector
    rmdir "$WORK_DIR/gone"
    local rows=("gone|File not found.")
    (($(id -u) != 0)) && rows+=("locked|File access denied.")
    local row name text directories
    directories=$(rows_at $SELECTOR_DIRS_Y)
    for row in "${rows[@]}"; do
        name=${row%%|*} text=${row#*|}
        double_click_directory_row "$(directory_row "$name")"
        wait_for_top_window "$KELVRA_TITLE" 5000 || fail "entering $name reported nothing"
        expect_eq "report for $name" "$(report_text)" "$text"
        key_press Return
        poll_until 5000 eval '! probe_window "$KELVRA_TITLE"' || fail "OK did not close the report"
        probe_lists || fail "no main window after the report"
        expect_eq "directory rows after $name" "$(rows_at $SELECTOR_DIRS_Y)" "$directories"
        expect_eq "files after $name" "$(rows_at $SELECTOR_FILES_Y | paste -sd ' ')" "A.txt b.txt"
        program_directory_is "$WORK_DIR" || check_failed "after $name the program's directory is $(program_directory)"
    done
}

# A single click in the directory list only moves the highlight; Enter then
# enters the highlighted row. Enter in the file list opens nothing.
case_enter_enters_a_directory_and_opens_no_file() {
    make_selector_files
    start_selector
    local sub
    sub=$(directory_row sub)
    click_at $((CLIENT_X + 60)) $((CLIENT_Y + SELECTOR_DIRS_Y + 10 + sub * SELECTOR_DIR_ROW_H))
    poll_until 3000 eval 'probe_lists && [[ $(chosen_at $SELECTOR_DIRS_Y) == "$sub" ]]' ||
        fail "the click did not highlight the subdirectory"
    files_listed_are "A.txt b.txt" || check_failed "a single click changed the file list"
    program_directory_is "$WORK_DIR" || check_failed "a single click moved the program to $(program_directory)"
    key_press Return
    poll_until 3000 files_listed_are "inside.txt" ||
        fail "Enter did not enter the subdirectory: '$(rows_at $SELECTOR_FILES_Y | paste -sd ' ')'"
    program_directory_is "$WORK_DIR/sub" || check_failed "after Enter the program's directory is $(program_directory)"

    click_at $((CLIENT_X + 40)) $((CLIENT_Y + SELECTOR_FILES_Y + 8))
    poll_until 3000 eval 'probe_lists && [[ $(chosen_at $SELECTOR_FILES_Y) == 0 ]]' ||
        fail "the click did not highlight the file"
    key_press Return
    # Nothing is to come: the time in which an opening would have shown.
    sleep 0.5
    probe_window "$KELVRA_TITLE" && fail "Enter in the file list opened something: $(report_text)"
    status_line_is Untitled || check_failed "the status line reads '$(status_line)'"
}

# A folder whose path is longer than the system's calls take (MAX_PATH) is
# refused as Windows refuses it, with the text for its code; the lists and
# the process's directory stay as they were. Under Wine it used to be entered,
# and the next File > Open ended the program inside the system's dialog.
case_a_folder_too_long_for_the_system_is_refused() {
    make_selector_files
    local prefix name
    prefix=$(windows_path "$WORK_DIR")
    name=$(printf 'l%.0s' $(seq $((262 - ${#prefix}))))
    mkdir "$WORK_DIR/$name"
    start_selector
    local directories
    directories=$(rows_at $SELECTOR_DIRS_Y)
    double_click_directory_row "$(directory_row "$name")"
    wait_for_top_window "$KELVRA_TITLE" 5000 || fail "entering the long folder reported nothing"
    expect_eq "report" "$(report_text)" "Invalid filename."
    key_press Return
    poll_until 5000 eval '! probe_window "$KELVRA_TITLE"' || fail "OK did not close the report"
    probe_lists || fail "no main window after the report"
    expect_eq "directory rows" "$(rows_at $SELECTOR_DIRS_Y)" "$directories"
    expect_eq "files" "$(rows_at $SELECTOR_FILES_Y | paste -sd ' ')" "A.txt b.txt"
    program_directory_is "$WORK_DIR" || check_failed "the program's directory is $(program_directory)"
    for command in o:Open a:"Save As"; do
        key_press alt+f
        wait_for_popup || fail "Alt+F opened no menu"
        key_press "${command%%:*}"
        wait_for_top_window "${command#*:}" 5000 || fail "no '${command#*:}' dialog"
        key_press Escape
        poll_until 5000 eval '! probe_window "${command#*:}"' || fail "the '${command#*:}' dialog stayed open"
        if kelvra_ended; then fail "the program ended after '${command#*:}'"; fi
    done
}
