# The file commands of the Windows program through the system's own open and
# save dialogs, driven by keyboard: what reaches the disk, what the status
# line shows, and the error reports of a refused open and of printing without
# a printer. The helpers of the file selector's cases (60-file-selector.sh)
# read the status line and the reports.

# file_command LETTER DIALOG PATH: runs the File menu's command of that
# mnemonic, waits for the system's dialog of that caption and gives it the path.
file_command() {
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press "$1"
    wait_for_top_window "$2" 5000 || fail "no '$2' dialog"
    type_text "$(windows_path "$3")"
    key_press Return
    poll_until 5000 eval '! probe_window "$2"' || fail "the '$2' dialog stayed open"
}

# Opens the file through File > Open and waits until the status line names it.
open_in_editor() {
    file_command o Open "$1"
    poll_until 30000 status_line_is "$(windows_path "$1")" || fail "the status line reads '$(status_line)'"
}

# File > Save, by keyboard.
save_by_menu() {
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press s
}

file_has_bytes() {
    [[ -f $1 ]] && cmp -s "$1" "$2"
}

# A file that is not UTF-8 opens in the system's code page (Windows-1252
# here) with its lone LF read as a line break, and Save writes it back in the
# same page with CR LF, through a temporary file that does not stay behind.
case_open_and_save_keep_a_windows_1252_file() {
    printf 'caf\xe9\r\nna\xefve\n' >"$WORK_DIR/old notes.txt"
    start_kelvra
    wait_for_window
    open_in_editor "$WORK_DIR/old notes.txt"
    key_press ctrl+End
    type_text "!"
    save_by_menu
    printf 'caf\xe9\r\nna\xefve\r\n!' >"$CASE_DIR/expected"
    poll_until 5000 file_has_bytes "$WORK_DIR/old notes.txt" "$CASE_DIR/expected" ||
        fail "the file holds $(od -c "$WORK_DIR/old notes.txt" | head -3 | tr -s ' ')"
    expect_eq "files in the folder" "$(ls -A "$WORK_DIR")" "old notes.txt"
}

# The encoding belongs to the document, not to its text: Del (Edit > Clear)
# empties the editor, undo brings the text back, and Save As writes it in the
# code page it was opened in.
case_clear_and_undo_keep_the_documents_code_page() {
    printf 'caf\xe9\r\n' >"$WORK_DIR/cafe.txt"
    start_kelvra
    wait_for_window
    open_in_editor "$WORK_DIR/cafe.txt"
    key_press Delete
    key_press ctrl+z
    file_command a "Save As" "$WORK_DIR/again.txt"
    printf 'caf\xe9\r\n' >"$CASE_DIR/expected"
    poll_until 5000 file_has_bytes "$WORK_DIR/again.txt" "$CASE_DIR/expected" ||
        fail "again.txt holds $(od -An -tx1 "$WORK_DIR/again.txt" 2>/dev/null | head -3 | tr -s ' ')"
}

# File > New on a changed, untitled document asks first; Yes, the default
# (Enter), saves it through the Save As dialog, and only then does the new
# document begin.
case_save_prompt_yes_saves_through_save_as_before_new() {
    start_kelvra
    wait_for_window
    type_text 'keep me'
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press n
    wait_for_top_window Warning 5000 || fail "File > New asked nothing"
    key_press Return
    wait_for_top_window "Save As" 5000 || fail "Yes opened no 'Save As' dialog"
    type_text "$(windows_path "$WORK_DIR/kept.txt")"
    key_press Return
    printf 'keep me' >"$CASE_DIR/expected"
    poll_until 5000 file_has_bytes "$WORK_DIR/kept.txt" "$CASE_DIR/expected" ||
        fail "kept.txt holds $(od -c "$WORK_DIR/kept.txt" 2>/dev/null | head -3 | tr -s ' ')"
    poll_until 3000 status_line_is Untitled || check_failed "the status line reads '$(status_line)'"
}

# Typed lines saved through File > Save As reach the disk with CR LF; the
# status line shows the new name.
case_save_as_through_the_dialog_writes_cr_lf() {
    start_kelvra
    wait_for_window
    type_text $'first line\nsecond line'
    file_command a "Save As" "$WORK_DIR/saved.txt"
    printf 'first line\r\nsecond line' >"$CASE_DIR/expected"
    poll_until 5000 file_has_bytes "$WORK_DIR/saved.txt" "$CASE_DIR/expected" ||
        fail "saved.txt holds $(od -c "$WORK_DIR/saved.txt" 2>/dev/null | head -3 | tr -s ' ')"
    poll_until 3000 status_line_is "$(windows_path "$WORK_DIR/saved.txt")" ||
        check_failed "the status line reads '$(status_line)'"
}

# A name typed into the open dialog that names no file: the report names the
# full path, and the document stays untitled.
case_opening_a_missing_file_reports_it() {
    start_kelvra
    wait_for_window
    file_command o Open "$WORK_DIR/missing.txt"
    wait_for_top_window "$KELVRA_TITLE" 5000 || fail "no error report"
    local expected
    expected="Cannot open file $(windows_path "$WORK_DIR/missing.txt")."
    expect_eq "report (backslashes doubled)" "$(report_text)" "${expected//\\/\\\\}"
    key_press Return
    poll_until 5000 eval '! probe_window "$KELVRA_TITLE"' || fail "OK did not close the report"
    status_line_is Untitled || check_failed "the status line reads '$(status_line)'"
}

# The suite's Wine sees no print spooler: File > Print reports that there is
# no default printer, and nothing else changes.
case_print_without_a_default_printer_reports_it() {
    start_kelvra
    wait_for_window
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu"
    key_press p
    wait_for_top_window "$KELVRA_TITLE" 10000 || fail "no error report"
    expect_eq "report" "$(report_text)" "There is no default printer currently selected."
    key_press Return
    poll_until 5000 eval '! probe_window "$KELVRA_TITLE"' || fail "OK did not close the report"
    status_line_is Untitled || check_failed "the status line reads '$(status_line)'"
}

# A file of more than 16 MB keeps its text in the file, which the program
# holds open while others may read, rename and delete it but not write it.
# Typing at its start and at its end (Ctrl+End, which first takes in the rest
# of the file) and saving over it writes every byte of it back, with CR LF,
# and leaves nothing else in the folder once the program ends.
case_a_large_file_is_edited_and_saved_over_itself() {
    local line="a line of a large file, LF only, number"
    awk -v line="$line" 'BEGIN { for (i = 0; i < 450000; i++) printf "%s %d\n", line, i }' >"$WORK_DIR/large.txt"
    start_kelvra
    wait_for_window
    open_in_editor "$WORK_DIR/large.txt"
    type_text "<"
    key_press ctrl+End
    type_text ">"
    save_by_menu
    { printf '<'; awk -v line="$line" 'BEGIN { for (i = 0; i < 450000; i++) printf "%s %d\r\n", line, i }'
      printf '>'; } >"$CASE_DIR/expected"
    poll_until 20000 file_has_bytes "$WORK_DIR/large.txt" "$CASE_DIR/expected" ||
        fail "the file holds $(wc -c <"$WORK_DIR/large.txt") bytes, expected $(wc -c <"$CASE_DIR/expected")"
    # The old bytes are still the document's, read from the replaced file,
    # which goes once the program lets it go.
    key_press alt+F4
    expect_eq "exit code" "$(wait_for_exit)" 0
    expect_eq "files in the folder" "$(ls -A "$WORK_DIR")" "large.txt"
}

# The same file with a second name is saved in place: its old bytes go aside
# first and the text reads them from there, so the file takes the new text
# whole and both names show it.
case_a_large_file_with_two_names_is_saved_in_place() {
    local line="a line of a large file with two names, number"
    awk -v line="$line" 'BEGIN { for (i = 0; i < 450000; i++) printf "%s %d\r\n", line, i }' >"$WORK_DIR/large.txt"
    ln "$WORK_DIR/large.txt" "$WORK_DIR/other name.txt"
    start_kelvra
    wait_for_window
    open_in_editor "$WORK_DIR/large.txt"
    type_text "<"
    save_by_menu
    { printf '<'; awk -v line="$line" 'BEGIN { for (i = 0; i < 450000; i++) printf "%s %d\r\n", line, i }'; } \
        >"$CASE_DIR/expected"
    poll_until 20000 file_has_bytes "$WORK_DIR/other name.txt" "$CASE_DIR/expected" ||
        fail "the file holds $(wc -c <"$WORK_DIR/other name.txt") bytes, expected $(wc -c <"$CASE_DIR/expected")"
    expect_eq "links" "$(stat -c %h "$WORK_DIR/large.txt")" 2
    # The text is still whole after the save: saved again with more at its end.
    key_press ctrl+End
    type_text ">"
    save_by_menu
    printf '>' >>"$CASE_DIR/expected"
    poll_until 20000 file_has_bytes "$WORK_DIR/large.txt" "$CASE_DIR/expected" ||
        fail "after the second save the file holds $(wc -c <"$WORK_DIR/large.txt") bytes"
    key_press alt+F4
    expect_eq "exit code" "$(wait_for_exit)" 0
    expect_eq "files in the folder" "$(ls -A "$WORK_DIR" | tr '\n' '|')" "large.txt|other name.txt|"
    expect_eq "copies of the old bytes left in the temporary folder" \
        "$(find "$WINE_HOME/prefix/drive_c" -name '.large.txt.*' | wc -l)" 0
}

# While the rest of a large file is still read behind the editor, the status
# line splits: the file's name keeps the first part, at the left, and a second
# part at the right end holds a progress bar that only goes forward, within
# its range and inside the line; once the text is whole the part goes, with
# the bar, and the line is one part again. The helper watches the line from
# before the file is opened. On every processor of this machine the scan may
# be over before the start shows (and then no bar is due), so the program
# runs on one.
case_a_large_file_read_behind_the_editor_shows_its_progress_in_the_status_line() {
    yes "a line of a large file read while the user works" | head -c $((128 << 20)) >"$WORK_DIR/large.txt"
    KELVRA_ONE_PROCESSOR=1 start_kelvra
    wait_for_window
    wine_env wine "$WINPROBE_EXE" watch-status "$KELVRA_CAPTION" 40000 >"$CASE_DIR/watch" 2>/dev/null </dev/null &
    local watcher=$!
    poll_until 10000 grep -q '^status parts=1 ' "$CASE_DIR/watch" || fail "the helper sees no status line"
    file_command o Open "$WORK_DIR/large.txt"
    wait "$watcher" || fail "the status line never split and joined again: $(tail -n 3 "$CASE_DIR/watch")"
    local name
    name=$(windows_path "$WORK_DIR/large.txt")
    name=${name//\\/\\\\}
    # The program names the file in the line once it is open, which may come
    # a moment after the bar; from then on the name stays.
    local shown=0 seen=0 named=0 last=0 state
    while read -r state; do
        [[ $state =~ ^status\ parts=([0-9]+)\ width=([0-9]+)(\ progress=([0-9]+|gone)/([0-9]+|gone)\ at=([0-9-]+),([0-9-]+)\ ([0-9]+)x([0-9]+)\ visible=([01]))?\ text=(.*)$ ]] ||
            fail "unread state: $state"
        local parts=${BASH_REMATCH[1]} width=${BASH_REMATCH[2]} text=${BASH_REMATCH[11]}
        if [[ $text == "$name" ]]; then
            named=1
        elif [[ $named == 1 || $text != Untitled ]]; then
            check_failed "the status line reads '$text'"
        fi
        [[ -n ${BASH_REMATCH[3]} ]] || continue
        local position=${BASH_REMATCH[4]} range=${BASH_REMATCH[5]} x=${BASH_REMATCH[6]} y=${BASH_REMATCH[7]}
        local w=${BASH_REMATCH[8]} h=${BASH_REMATCH[9]}
        # A bar seen as it went answers no more.
        [[ $position != gone && $range != gone ]] || continue
        shown=$((shown + 1))
        [[ ${BASH_REMATCH[10]} == 1 ]] && seen=1
        expect_eq "parts while the bar is there" "$parts" 2
        expect_eq "the bar's range" "$range" 1000
        expect_range "the bar's position" "$position" "$last" "$range"
        expect_range "the bar's left end" "$x" $((width - 100)) "$width"
        expect_range "the bar's right end" $((x + w)) $((width - 8)) "$width"
        expect_range "the bar's top" "$y" 0 19
        expect_range "the bar's bottom" $((y + h)) 1 19
        last=$position
    done <"$CASE_DIR/watch"
    [[ $shown -gt 0 && $seen == 1 ]] || fail "the bar never showed: $(cat "$CASE_DIR/watch")"
    local final
    final=$(tail -n 1 "$CASE_DIR/watch")
    [[ $final == "status parts=1 width="*" text=$name" ]] || fail "after the read the line shows: $final"
}
