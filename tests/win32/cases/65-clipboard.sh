# Copy and Cut in the Windows program put a promise on the clipboard, which
# the program keeps when another program asks for the text (delayed
# rendering): that program gets exactly the text, CR LF breaks, characters of
# every length and surrogate pairs included, also once the program has ended;
# and a copy of hundreds of megabytes costs no memory of their size. Files
# open through File > Open (file_command, 70-file-commands.sh).

clipboard_owner() { wine_env wine "$WINPROBE_EXE" clipboard-owner 2>/dev/null </dev/null; }
clipboard_promised_by_editor() { [[ $(clipboard_owner) == "owner KelvraTextView" ]]; }
clipboard_owner_gone() { [[ $(clipboard_owner) == "owner none" ]]; }
# The clipboard as another Windows program gets it, into a file.
windows_clipboard_into() { wine_env wine "$WINPROBE_EXE" clipboard >"$1" 2>/dev/null </dev/null; }

# A text of more than a megabyte (a smaller one goes on the clipboard at
# once) in CR LF lines, with characters of each UTF-8 length.
write_mixed_text() {
    local line
    line=$(printf 'Grüße naïve 日本語 Ελληνικά 😀 tab\there %.0s' {1..3})
    : >"$1"
    while [[ $(stat -c %s "$1") -lt 1500000 ]]; do
        printf '%s\r\n%s %s\r\n\r\n' "$line" "$line" "$RANDOM" >>"$1"
    done
    printf 'end' >>"$1"
}

case_copied_text_reaches_another_program_exactly_and_stays_after_exit() {
    write_mixed_text "$WORK_DIR/mixed.txt"
    start_kelvra
    wait_for_window
    open_in_editor "$WORK_DIR/mixed.txt"
    key_press ctrl+a ctrl+c
    poll_until 5000 clipboard_promised_by_editor || fail "Copy left the clipboard with $(clipboard_owner)"
    windows_clipboard_into "$CASE_DIR/copied"
    cmp -s "$CASE_DIR/copied" "$WORK_DIR/mixed.txt" ||
        check_failed "another program got $(stat -c %s "$CASE_DIR/copied") bytes, not the file's $(stat -c %s "$WORK_DIR/mixed.txt")"
    # Cut takes the text out; Paste puts back every byte, as Save As shows.
    key_press ctrl+x
    poll_until 3000 focused_text_is '' || check_failed "after Cut the editor holds '$(focused_text | head -c 80)'"
    key_press ctrl+v
    file_command a "Save As" "$WORK_DIR/pasted.txt"
    poll_until 10000 file_has_bytes "$WORK_DIR/pasted.txt" "$WORK_DIR/mixed.txt" ||
        check_failed "Cut and Paste saved $(stat -c %s "$WORK_DIR/pasted.txt" 2>/dev/null) bytes, not the file's"
    # A copy that no program has asked for yet is made as the program ends.
    key_press ctrl+a ctrl+c
    poll_until 5000 clipboard_promised_by_editor || fail "the second Copy left the clipboard with $(clipboard_owner)"
    key_press alt+F4
    expect_eq "exit code" "$(wait_for_exit)" 0
    clipboard_owner_gone || check_failed "the clipboard is still held by $(clipboard_owner)"
    windows_clipboard_into "$CASE_DIR/after-exit"
    cmp -s "$CASE_DIR/after-exit" "$WORK_DIR/mixed.txt" ||
        check_failed "after the exit the clipboard gave $(stat -c %s "$CASE_DIR/after-exit") bytes, not the file's"
}

# Resident kilobytes of the program's process.
resident_kb() { sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB$/\1/p" "/proc/$KELVRA_PID/status"; }

case_a_copy_of_200_megabytes_holds_no_copy_of_them() {
    # 64-byte CR LF lines; as UTF-16 the text would take 400 MB.
    yes "$(printf 'x%.0s' {1..61})"$'\r' | head -n 3276800 >"$WORK_DIR/large.txt"
    start_kelvra
    wait_for_window
    open_in_editor "$WORK_DIR/large.txt"
    key_press ctrl+a
    # The peak from here on is the copy's: the load's own is forgotten.
    echo 5 >"/proc/$KELVRA_PID/clear_refs" || skip_case "this system cannot reset a process's peak memory"
    local before
    before=$(resident_kb VmRSS)
    key_press ctrl+c
    poll_until 10000 clipboard_promised_by_editor || fail "Copy left the clipboard with $(clipboard_owner)"
    # The system raises the peak only when memory is given back, so the peak
    # may lag behind what is resident now: the larger of the two is the peak.
    # The process may give back more than the copy took meanwhile (the open's
    # last buffers): then the copy took nothing.
    local peak now
    peak=$(resident_kb VmHWM)
    now=$(resident_kb VmRSS)
    ((now > peak)) && peak=$now
    local took=$((peak - before))
    ((took < 0)) && took=0
    expect_range "memory the copy took, kB" "$took" 0 32768
}
