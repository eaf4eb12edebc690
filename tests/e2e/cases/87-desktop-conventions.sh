# What the Linux desktop expects of a program, checked from outside: how it
# says that it cannot start, and how its windows name themselves to the window
# manager.

# The regression: without a display Qt aborted (exit code 134) with a page
# about reinstalling the program.
case_without_a_display_it_says_so_in_one_line_and_exits_with_1() {
    local unused=77
    while [[ -e /tmp/.X11-unix/X$unused ]]; do unused=$((unused + 1)); done
    local setting log
    for setting in DISPLAY= "DISPLAY=:$unused"; do
        start_kelvra "$setting"
        expect_eq "exit code with $setting" "$(wait_for_exit 10000)" 1
        log=$(grep -v -e '^==' -e 'runtime error' "$CASE_DIR/kelvra.log")
        expect_eq "lines on standard error with $setting" "$(wc -l <<<"$log")" 1
        [[ $log == "kelvra: cannot start: "* ]] || check_failed "with $setting the program said: $log"
    done
    [[ $log == *":$unused"* ]] || check_failed "the message does not name the display :$unused: $log"
}

# expect_wm_name_latin1 WIN TEXT WHAT: WM_NAME is typed STRING and holds TEXT in Latin-1.
expect_wm_name_latin1() {
    local win=$1 text=$2 what=$3 type
    type=$(xprop -id "$win" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME(\([A-Z_]*\)).*/\1/p')
    expect_eq "$what: WM_NAME type" "$type" STRING
    local latin1
    latin1=$(printf '%s' "$text" | iconv -f UTF-8 -t ISO-8859-1 | od -An -v -tx1 | tr -s ' \n' ' ' |
        sed 's/^ //; s/ $//; s/ /,0x/g; s/^/0x/')
    expect_eq "$what: WM_NAME bytes" "$(window_property "$win" WM_NAME 8x)" "$latin1"
}

# The regression: WM_NAME was typed STRING (Latin-1) but held the caption's
# UTF-8 bytes, so a window manager reading it showed "Â©" for "©". The caption
# fits Latin-1, so it goes as Latin-1; _NET_WM_NAME stays UTF-8.
case_window_names_are_in_the_encoding_their_type_declares() {
    start_kelvra
    wait_for_window
    expect_wm_name_latin1 "$KELVRA_WIN" "$KELVRA_CAPTION" "main window"
    expect_eq "main window: _NET_WM_NAME bytes" "$(window_property "$KELVRA_WIN" _NET_WM_NAME 8x)" \
        "$(utf8_hex "$KELVRA_CAPTION")"

    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press o
    wait_for_dialog
    [[ -e /no-file ]] && fail "/no-file exists on this machine"
    type_text "/no-file"
    key_press Return
    poll_until 5000 find_error_box || fail "no error box appeared"
    expect_wm_name_latin1 "$OTHER_WIN" "$KELVRA_CAPTION " "error box"
    expect_eq "error box: _NET_WM_NAME bytes" "$(window_property "$OTHER_WIN" _NET_WM_NAME 8x)" \
        "$(utf8_hex "$KELVRA_CAPTION ")"
    key_press Return
    poll_until 3000 dialog_gone || fail "the error box stayed open"
}

# icon_sharpness WIN: takes a picture of the message box WIN and finds its
# icon, the leftmost thing on the box's background; sets ICON_W, ICON_H and
# ICON_DETAIL, the root mean square difference (in thousandths) between the
# icon and the icon halved and doubled again. A picture drawn at 1x and
# smoothed up holds nothing that halving loses, so it comes back nearly
# unchanged; one drawn at 2x has edges a device pixel wide, which halving
# blurs.
icon_sharpness() {
    local image="$CASE_DIR/box-$1.png" crop="$CASE_DIR/icon-$1.png"
    timeout 10 import -display "$DISPLAY" -window "$1" "$image" 2>/dev/null || return 1
    local box
    box=$(convert "$image" -depth 8 txt:- 2>/dev/null | awk -F'[,: ]+' '
        NR == 1 { next }
        { x = $1; y = $2; c = $0; sub(/^[^#]*#/, "", c); c = substr(c, 1, 6); px[x, y] = c
          if (x > w) w = x; if (y > h) h = y }
        END {
            bg = px[2, 2]
            for (x = 0; x <= w; x++) for (y = 0; y <= h; y++) if (px[x, y] != bg) { used[x] = 1; break }
            for (x = 0; x <= w && !used[x]; x++); x0 = x
            for (; x <= w && used[x]; x++); x1 = x - 1
            y0 = h; y1 = -1
            for (x = x0; x <= x1; x++) for (y = 0; y <= h; y++) if (px[x, y] != bg) { if (y < y0) y0 = y; if (y > y1) y1 = y }
            if (x1 < x0 || y1 < y0) exit 1
            print x1 - x0 + 1 "x" y1 - y0 + 1 "+" x0 "+" y0 }') || return 1
    [[ -n $box ]] || return 1
    ICON_W=${box%%x*} ICON_H=${box#*x} ICON_H=${ICON_H%%+*}
    convert "$image" -crop "$box" +repage "$crop" || return 1
    local rmse
    rmse=$(convert "$crop" -scale 50% -resize 200% png:- | compare -metric RMSE "$crop" - null: 2>&1)
    rmse=${rmse##*(} rmse=${rmse%)*}
    ICON_DETAIL=$(awk -v r="$rmse" 'BEGIN { printf "%d", r * 1000 }')
}

# expect_sharp_icon WIN WHAT: the box's icon is 32 logical pixels at 2x and
# drawn at that scale.
expect_sharp_icon() {
    wait_until_still "$1" || fail "$2 kept moving"
    poll_until 3000 icon_sharpness "$1" || fail "cannot find the icon of $2"
    expect_range "$2: icon width at 2x" "$ICON_W" 56 64
    expect_range "$2: icon height at 2x" "$ICON_H" 56 64
    expect_range "$2: icon detail at 2x (thousandths)" "$ICON_DETAIL" 55 1000
}

# The regression: the stop and warning icons were Qt's 32-pixel pictures
# smoothed up at 1.5x and 2x (detail about 30 and 41 thousandths), blurred
# beside the sharp text; drawn at the device scale they measure about 68.
case_message_box_icons_are_drawn_at_the_device_scale() {
    use_private_screen 2560x1600x24
    start_kelvra QT_SCALE_FACTOR=2
    wait_for_window
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press o
    wait_for_dialog
    [[ -e /no-file ]] && fail "/no-file exists on this machine"
    type_text "/no-file"
    key_press Return
    poll_until 5000 find_error_box || fail "no error box appeared"
    expect_sharp_icon "$OTHER_WIN" "the error box"
    key_press Return
    poll_until 3000 dialog_gone || fail "the error box stayed open"

    poll_until 3000 window_has_focus "$KELVRA_WIN" || fail "the main window did not get the focus back"
    type_text "changed"
    key_press alt+f
    wait_for_popup || fail "the File menu did not open"
    key_press n
    wait_for_dialog
    expect_sharp_icon "$OTHER_WIN" "the save prompt"
    key_press n
    poll_until 3000 dialog_gone || fail "the prompt stayed open"
}
