# The save prompt and the error box as the system shows its message boxes: the
# prompt centred on the screen by its frame, the error box wide enough for its
# whole caption.

# expect_centred_by_frame WIN WHAT: the window's frame, title bar included,
# stands in the middle of the screen.
expect_centred_by_frame() {
    wait_until_still "$1" || fail "the $2 kept moving"
    read_screen_size
    read_outer_geometry "$1" || fail "cannot read the $2's geometry"
    local want_x=$(((SCREEN_W - OUTER_W) / 2)) want_y=$(((SCREEN_H - OUTER_H) / 2))
    expect_range "$2 frame left (outer ${OUTER_W}x$OUTER_H)" "$OUTER_X" $((want_x - 1)) $((want_x + 1))
    expect_range "$2 frame top (outer ${OUTER_W}x$OUTER_H)" "$OUTER_Y" $((want_y - 1)) $((want_y + 1))
}

# The save prompt, from File > New on a changed text; answered No.
check_save_prompt_is_centred() {
    type_text "changed"
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press n
    wait_for_dialog
    expect_eq "prompt caption" "$(xdotool getwindowname "$OTHER_WIN")" "Warning"
    expect_centred_by_frame "$OTHER_WIN" prompt
    key_press n
    poll_until 3000 dialog_gone || fail "the prompt stayed open"
}

# The error box, from File > Open of a file that does not exist; answered OK.
check_error_box_is_centred() {
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press o
    wait_for_dialog
    [[ -e /no-file ]] && fail "/no-file exists on this machine"
    type_text "/no-file"
    key_press Return
    poll_until 5000 find_error_box || fail "no error box appeared"
    expect_centred_by_frame "$OTHER_WIN" "error box"
    key_press Return
    poll_until 3000 dialog_gone || fail "the error box stayed open"
}

# The regression: the prompt's client area was centred, which put its frame
# 10 px below the screen's centre.
case_save_prompt_is_centred_by_its_frame() {
    start_kelvra
    wait_for_window
    check_save_prompt_is_centred
}

# The regression: the error box was placed by the window manager, about a
# title bar's height above the centre.
case_error_box_is_centred_by_its_frame() {
    start_kelvra
    wait_for_window
    check_error_box_is_centred
}

# Xfwm frames and places boxes otherwise (it put the error box 29 px high and
# 5 px left); both boxes are centred by their frame there too.
case_under_xfwm_the_boxes_are_centred_by_their_frames() {
    use_private_window_manager xfwm4
    start_kelvra
    wait_for_window
    check_save_prompt_is_centred
    check_error_box_is_centred
}

# The window of the title bar's label in the window manager's frame of WIN:
# the widest child window in the title strip that is not a button square.
title_label_window() {
    local win=$1 frame
    frame=$(xwininfo -children -id "$win" 2>/dev/null | awk '/Parent window id:/ {print $4}')
    [[ -n $frame ]] || return 1
    read_outer_geometry "$win" || return 1
    xwininfo -tree -id "$frame" 2>/dev/null |
        awk -v top="$OUTER_Y" -v strip="$EXT_T" -v width="$OUTER_W" '
            $1 ~ /^0x/ && NF >= 2 && $(NF-1) ~ /^[0-9]+x[0-9]+[+-]/ && $NF ~ /^[+-]/ {
                split($(NF-1), size, /[x+-]/); w = size[1]; h = size[2]
                split(substr($NF, 2), at, /[+]/); y = at[2]
                if (h >= 8 && w > h * 2 && w < width - 24 && y >= top && y + h <= top + strip && w > best) { best = w; id = $1 }
            }
            END { if (id != "") print id }'
}

# The width of the ink of the title text in the label of WIN's title bar: the
# columns with a pixel that differs from the label's background, taken from its
# left edge in the same row.
title_ink_width() {
    local label image="$CASE_DIR/title-$1.png"
    label=$(title_label_window "$1") || return 1
    [[ -n $label ]] || return 1
    timeout 10 import -display "$DISPLAY" -window "$label" "$image" 2>/dev/null || return 1
    convert "$image" -depth 8 txt:- 2>/dev/null | awk -F'[,: ]+' '
        NR > 1 {
            x = $1; y = $2; colour = $0; sub(/^[^#]*#/, "", colour); colour = substr(colour, 1, 6)
            if (x == 0) background[y] = colour
            else if (colour != background[y]) { if (first == "" || x < first) first = x; if (x > last) last = x }
        }
        END { if (first == "") exit 1; print last - first + 1 }'
}

# The regression: the box was narrower than its caption, and the window
# manager showed the title elided ("Kelvra v.0.9.1b ©... vra developers").
# The same caption in the wide main window shows whole, so the box's title
# must take as many columns as the main window's.
case_error_box_is_wide_enough_for_its_caption() {
    start_kelvra
    wait_for_window
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press o
    wait_for_dialog
    # A short message, so that the caption is the widest part of the box.
    [[ -e /no-file ]] && fail "/no-file exists on this machine"
    type_text "/no-file"
    key_press Return
    poll_until 5000 find_error_box || fail "no error box appeared"
    wait_until_still "$OTHER_WIN" || fail "the error box kept moving"
    local caption boxed main
    caption=$(xdotool getwindowname "$OTHER_WIN")
    [[ $caption == "$(xdotool getwindowname "$KELVRA_WIN") " ]] ||
        check_failed "the error box's caption '$caption' is not the application title"
    boxed=$(title_ink_width "$OTHER_WIN") || fail "cannot measure the error box's title"
    key_press Return
    poll_until 3000 dialog_gone || fail "the error box stayed open"
    poll_until 3000 window_has_focus "$KELVRA_WIN" || fail "the main window did not get the focus back"
    main=$(title_ink_width "$KELVRA_WIN") || fail "cannot measure the main window's title"
    expect_range "ink width of the error box's title (the main window's is $main)" "$boxed" $((main - 3)) $((main + 3))
}

# The error box: a framed window of the program other than the main window
# and the open dialog, captioned with the application title.
find_error_box() {
    local win
    for win in $(xdotool search --onlyvisible --pid "$KELVRA_PID" 2>/dev/null); do
        [[ $win == "$KELVRA_WIN" ]] && continue
        [[ $(window_property "$win" _NET_FRAME_EXTENTS 32c) == *,*,*,* ]] || continue
        [[ $(xdotool getwindowname "$win") == Kelvra* ]] || continue
        OTHER_WIN=$win
        return 0
    done
    return 1
}

# The Motif hints' bits (functions: resize 2, minimise 8, maximise 16;
# decorations: resize handle 4, minimise 32, maximise 64); a first bit set in
# either would make the rest a list of exceptions.
readonly MOTIF_FUNCTIONS_GIVEN=1 MOTIF_DECORATIONS_GIVEN=2
readonly MOTIF_NO_FUNCTIONS=$((1 | 2 | 8 | 16)) MOTIF_NO_DECORATIONS=$((1 | 4 | 32 | 64))

# expect_message_box_frame WIN WHAT: the box tells the window manager that it
# is a dialog of the main window, modal, of one size and to be neither
# minimised nor maximised; and the window manager offers it neither resizing
# nor maximising (its _NET_WM_ALLOWED_ACTIONS). Xfwm takes minimise away as
# well; Openbox 3.6 offers minimise to every window but menus and toolbars,
# whatever the hints say, and minimises the main window along with the box.
expect_message_box_frame() {
    local win=$1 what=$2 types transient state motif actions
    types=$(window_property "$win" _NET_WM_WINDOW_TYPE 32a) || check_failed "the $what has no window type"
    [[ $types == _NET_WM_WINDOW_TYPE_DIALOG* ]] || check_failed "the $what's window type is '$types', not a dialog first"
    transient=$(window_property "$win" WM_TRANSIENT_FOR 32x) || check_failed "the $what is transient for no window"
    [[ -n $transient ]] && expect_eq "the $what is transient for the main window" "$((transient))" "$KELVRA_WIN"
    state=$(window_state "$win")
    [[ $state == *_NET_WM_STATE_MODAL* ]] || check_failed "the $what is not modal: state '$state'"

    motif=$(window_property "$win" _MOTIF_WM_HINTS 32c) || fail "the $what has no Motif hints"
    local flags functions decorations
    IFS=, read -r flags functions decorations _ <<<"$motif"
    if ((!(flags & MOTIF_FUNCTIONS_GIVEN) || (functions & MOTIF_NO_FUNCTIONS))); then
        check_failed "the $what's Motif hints ($motif) allow resizing, minimising or maximising"
    fi
    if ((!(flags & MOTIF_DECORATIONS_GIVEN) || (decorations & MOTIF_NO_DECORATIONS))); then
        check_failed "the $what's Motif hints ($motif) ask for a resize handle, a minimise or a maximise button"
    fi

    actions=$(window_property "$win" _NET_WM_ALLOWED_ACTIONS 32a) || fail "the window manager lists no allowed actions of the $what"
    [[ $actions == *_NET_WM_ACTION_RESIZE* ]] && check_failed "the window manager offers to resize the $what: $actions"
    [[ $actions == *_NET_WM_ACTION_MAXIMIZE* ]] && check_failed "the window manager offers to maximise the $what: $actions"
    if [[ $WINDOW_MANAGER == xfwm4 && $actions == *_NET_WM_ACTION_MINIMIZE* ]]; then
        check_failed "Xfwm offers to minimise the $what: $actions"
    fi
}

# Opens the save prompt and the error box in turn and checks each one's frame.
check_message_box_frames() {
    type_text "changed"
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press n
    wait_for_dialog
    expect_message_box_frame "$OTHER_WIN" "save prompt"
    key_press n
    poll_until 3000 dialog_gone || fail "the prompt stayed open"

    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press o
    wait_for_dialog
    [[ -e /no-file ]] && fail "/no-file exists on this machine"
    type_text "/no-file"
    key_press Return
    poll_until 5000 find_error_box || fail "no error box appeared"
    expect_message_box_frame "$OTHER_WIN" "error box"
    key_press Return
    poll_until 3000 dialog_gone || fail "the error box stayed open"
}

# The regression: both boxes let the window manager offer resizing in their
# Motif hints, and the error box of a failed Open was transient for the
# program's hidden group leader instead of the main window.
case_message_boxes_offer_no_resizing_minimising_or_maximising() {
    start_kelvra
    wait_for_window
    check_message_box_frames
}

case_under_xfwm_message_boxes_offer_only_moving_and_closing() {
    use_private_window_manager xfwm4
    start_kelvra
    wait_for_window
    check_message_box_frames
}
