# The main window as the program shows it at start: caption, task-bar name,
# class, client size, layout, centring and icon.

KELVRA_CAPTION="Kelvra v.0.9.1b © 2026 The Kelvra developers"

case_window_caption_and_class() {
    start_kelvra
    wait_for_window

    local windows
    windows=$(xdotool search --onlyvisible --pid "$KELVRA_PID" 2>/dev/null | wc -l)
    expect_eq "visible top-level windows of the program" "$windows" 1

    # Compared byte for byte, so that neither the locale nor xprop's quoting
    # can hide a wrong character or a trailing blank.
    expect_eq "_NET_WM_NAME bytes" "$(window_property "$KELVRA_WIN" _NET_WM_NAME 8x)" "$(utf8_hex "$KELVRA_CAPTION")"
    expect_eq "window type" "$(window_property "$KELVRA_WIN" _NET_WM_WINDOW_TYPE 32a)" _NET_WM_WINDOW_TYPE_NORMAL

    # The task bar names a window by its icon name, which is the application's
    # title (the caption followed by one blank); the title bar shows the caption.
    expect_eq "WM_NAME" "$(text_property "$KELVRA_WIN" WM_NAME)" "$KELVRA_CAPTION"
    expect_eq "WM_ICON_NAME" "$(text_property "$KELVRA_WIN" WM_ICON_NAME)" "$KELVRA_CAPTION "
    expect_eq "_NET_WM_ICON_NAME bytes" "$(window_property "$KELVRA_WIN" _NET_WM_ICON_NAME 8x)" "$(utf8_hex "$KELVRA_CAPTION ")"

    # The class is the program's name from its executable, not its title.
    local class instance
    class=$(xprop -id "$KELVRA_WIN" WM_CLASS 2>/dev/null)
    instance=$(sed -n 's/^WM_CLASS([A-Z_]*) = "\([^"]*\)".*/\1/p' <<<"$class")
    expect_eq "WM_CLASS instance name" "$instance" kelvra
    expect_eq "WM_CLASS class name" "$(sed -n 's/^WM_CLASS([A-Z_]*) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$class")" Kelvra
}

# The client area is everything below the menu bar. Under X the menu bar is
# drawn inside the client window, so the window's inner height is the client
# height plus the menu bar's; the menu bar's height is measured from the
# pixels (the rows above the editor's frame) rather than assumed.
case_client_area_is_685_by_492() {
    start_kelvra
    wait_for_window
    poll_until 5000 measure_layout "$KELVRA_WIN" || fail "cannot measure the layout: $LAYOUT_PROBLEM"

    expect_eq "inner width of the window" "$GEO_W" "$DESIGN_CLIENT_W"
    expect_range "menu bar height (rows above the editor)" "$LAYOUT_MENU" 18 30
    expect_eq "client height (inner height $GEO_H minus the menu bar $LAYOUT_MENU)" "$CLIENT_H" "$DESIGN_CLIENT_H"
}

# The panel keeps its width at the left, the status line its height at the
# bottom, and the editor takes the rest.
case_layout_of_panel_editor_and_status_line() {
    start_kelvra
    wait_for_window
    poll_until 5000 measure_layout "$KELVRA_WIN" || fail "cannot measure the layout: $LAYOUT_PROBLEM"

    expect_eq "panel width" "$LAYOUT_PANEL" "$DESIGN_PANEL_W"
    expect_eq "status line height" "$LAYOUT_STATUS" "$DESIGN_STATUS_H"
    expect_eq "editor size" "${LAYOUT_EDITOR_W}x$LAYOUT_EDITOR_H" \
        "$((DESIGN_CLIENT_W - DESIGN_PANEL_W))x$((DESIGN_CLIENT_H - DESIGN_STATUS_H))"
}

# Centred by the outer frame (title bar and borders included), remainders
# dropped; the frame is the window manager's, so it is read from
# _NET_FRAME_EXTENTS.
window_is_centred() {
    read_outer_geometry "$KELVRA_WIN" || return 1
    CENTRE_X=$(((SCREEN_W - OUTER_W) / 2)) CENTRE_Y=$(((SCREEN_H - OUTER_H) / 2))
    ((CENTRE_X < 0)) && CENTRE_X=0
    ((CENTRE_Y < 0)) && CENTRE_Y=0
    local dx=$((OUTER_X - CENTRE_X)) dy=$((OUTER_Y - CENTRE_Y))
    ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1))
}

case_window_is_centred_by_its_frame() {
    start_kelvra
    wait_for_window
    read_screen_size
    # The program moves the window once more when the frame becomes known, so
    # the position is awaited rather than read once.
    if ! poll_until 3000 window_is_centred; then
        check_failed "outer frame at ${OUTER_X},${OUTER_Y} size ${OUTER_W}x${OUTER_H} (extents l=$EXT_L r=$EXT_R t=$EXT_T b=$EXT_B)" \
            "on a ${SCREEN_W}x${SCREEN_H} screen; centred would be ${CENTRE_X},${CENTRE_Y} (within 1 px)"
    fi
    ((EXT_T > 0)) || check_failed "the window manager gave the window no title bar (extents $EXT_L,$EXT_R,$EXT_T,$EXT_B)"
}

# On a screen smaller than the window both ways the centred position would be
# negative: the frame is placed at 0,0 instead.
case_window_on_a_small_screen_is_placed_at_0() {
    use_private_screen 640x400x24
    start_kelvra
    wait_for_window
    read_screen_size
    if ! poll_until 3000 window_is_centred; then
        check_failed "outer frame at ${OUTER_X},${OUTER_Y} size ${OUTER_W}x${OUTER_H} on a ${SCREEN_W}x${SCREEN_H} screen;" \
            "expected ${CENTRE_X},${CENTRE_Y} (within 1 px)"
    fi
}

# The icon reaches the window manager as _NET_WM_ICON: among its entries one
# of 16 x 16 pixels whose opaque pixels use at most 16 colours (the icon file's
# 16-pixel picture has 16 colours and a transparency mask), and the larger
# pictures up to 64 pixels.
case_window_icon_is_set() {
    start_kelvra
    wait_for_window

    local icon
    icon=$(window_property "$KELVRA_WIN" _NET_WM_ICON 32c) || fail "no _NET_WM_ICON on the window"
    local result
    result=$(tr ',' '\n' <<<"$icon" | awk '
        { v[n++] = $1 }
        END {
            for (i = 0; i + 1 < n; i += 2 + w * h) {
                w = v[i]; h = v[i + 1]
                sizes = sizes (sizes == "" ? "" : " ") w "x" h
                if (w == 16 && h == 16) {
                    for (p = i + 2; p < i + 2 + 256; p++)
                        if (v[p] >= 4278190080 && !(v[p] in seen)) { seen[v[p]] = 1; colours++ }
                    found = 1
                }
                if (w <= 0 || h <= 0) break
            }
            print (found ? colours : 0), sizes
        }')
    local colours sizes
    read -r colours sizes <<<"$result"
    ((colours > 0)) || fail "no 16x16 entry in _NET_WM_ICON (entries: ${sizes:-none})"
    expect_range "opaque colours of the 16x16 icon" "$colours" 2 16
    # Title bars, task bars and switchers take the picture of their own size.
    expect_eq "sizes in _NET_WM_ICON" "$(tr ' ' '\n' <<<"$sizes" | sort -n | tr '\n' ' ')" "16x16 32x32 48x48 64x64 "
}
