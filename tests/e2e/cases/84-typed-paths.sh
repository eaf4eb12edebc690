# The open and save dialogs take the name that is typed when the user
# confirms, whatever the name box's completer makes of it on the way, and their
# Open or Save button is enabled whenever the name box holds a name.

# Types text at a person's pace: about 80 ms a key.
type_at_a_persons_pace() {
    timeout 60 xdotool type --delay 80 -- "$1"
}

dialog_opened_text_is() {
    [[ $(editor_text) == "$1" ]]
}

saved_file_holds() {
    [[ -f $1 && $(cat "$1") == "$2" ]]
}

# Opens a dialog from the File menu by its mnemonic letter.
open_file_dialog() {
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press "$1"
    wait_for_dialog
}

# The regression: in a dialog showing a folder with a one-letter name (as
# /mnt/c), the full path of one of its files typed key by key left the name
# completer's list up and the Open button disabled, and Enter did nothing.
# Then a folder's path typed and confirmed enters it with an empty name box,
# so that a bare name typed next is taken in that folder.
case_a_full_path_typed_into_a_one_letter_folder_opens_with_enter() {
    local folder
    for folder in k kk; do
        mkdir -p "$CASE_DIR/x/$folder"
        printf 'in %s\r\n' "$folder" >"$CASE_DIR/x/$folder/doc.txt"
    done
    WORK_DIR="$CASE_DIR/x/k"
    start_kelvra
    wait_for_window
    local typed expected
    for typed in "$CASE_DIR/x/k/doc.txt" "$CASE_DIR/x/kk/doc.txt" "$CASE_DIR/x/k" doc.txt; do
        open_file_dialog o
        case $typed in
            */doc.txt) expected="in ${typed%/doc.txt}" expected="in ${expected##*/}" ;;
            doc.txt) expected="in k" ;;
            *)
                # A folder: Enter enters it and the dialog stays for the name.
                type_at_a_persons_pace "$typed"
                key_press Return
                type_at_a_persons_pace "doc.txt"
                typed="$typed, then doc.txt"
                expected="in k"
                ;;
        esac
        [[ $typed == */doc.txt || $typed == doc.txt ]] && type_at_a_persons_pace "$typed"
        key_press Return
        if ! poll_until 3000 dialog_gone; then
            check_failed "Enter after typing $typed left the open dialog up"
            key_press Escape Escape
            poll_until 3000 dialog_gone || fail "the open dialog does not close"
            continue
        fi
        poll_until 3000 dialog_opened_text_is "$expected" ||
            check_failed "after opening $typed the editor shows '$(editor_text)', expected '$expected'"
    done
}

case_a_full_path_typed_into_a_one_letter_folder_saves_with_enter() {
    mkdir -p "$CASE_DIR/x/k"
    printf 'old\r\n' >"$CASE_DIR/x/k/doc.txt"
    WORK_DIR="$CASE_DIR/x/k"
    start_kelvra
    wait_for_window
    type_text "new"
    open_file_dialog a
    type_at_a_persons_pace "$CASE_DIR/x/k/doc.txt"
    key_press Return
    poll_until 3000 dialog_gone || check_failed "Enter after typing the full path left the save dialog up"
    poll_until 3000 saved_file_holds "$CASE_DIR/x/k/doc.txt" "new" ||
        check_failed "doc.txt holds '$(cat "$CASE_DIR/x/k/doc.txt")' after Save As"
}
