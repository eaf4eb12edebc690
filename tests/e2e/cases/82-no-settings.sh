# The program keeps no settings: a run that uses the open and save dialogs
# leaves nothing in the user's home, configuration, data, state or cache
# folders.

# Starts the program through start_kelvra (so that a sanitizer build's options
# reach it too), with the user's folders of the XDG base directories given as
# well, each a fresh folder of the case.
start_kelvra_with_user_folders() {
    local folder
    for folder in config data state cache; do mkdir -p "$CASE_DIR/xdg-$folder"; done
    start_kelvra XDG_CONFIG_HOME="$CASE_DIR/xdg-config" XDG_DATA_HOME="$CASE_DIR/xdg-data" \
        XDG_STATE_HOME="$CASE_DIR/xdg-state" XDG_CACHE_HOME="$CASE_DIR/xdg-cache"
}

# Everything below the user's folders, one path a line.
user_files() {
    (cd "$CASE_DIR" && find home xdg-config xdg-data xdg-state xdg-cache -mindepth 1 | sort)
}

saved_file_is_there() {
    [[ -f $WORK_DIR/saved.txt ]]
}

# The regression: one Save As wrote ~/.config/QtProject.conf with the file
# dialog's history, last folder, view mode and sidebar width.
case_save_as_and_open_write_no_settings() {
    start_kelvra_with_user_folders
    wait_for_window
    type_text "kept in memory only"
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press a
    wait_for_dialog
    type_text "$WORK_DIR/saved.txt"
    key_press Return
    poll_until 5000 dialog_gone || fail "the save dialog stayed open"
    poll_until 5000 saved_file_is_there || fail "Save As wrote no file"
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press o
    wait_for_dialog
    key_press Escape
    poll_until 5000 dialog_gone || fail "the open dialog stayed open"
    key_press alt+F4
    expect_eq "exit code" "$(wait_for_exit)" 0
    local written
    written=$(user_files)
    [[ -z $written ]] || check_failed "the run wrote into the user's folders: $(echo $written)"
}
