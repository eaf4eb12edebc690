# The main window of the Windows program as a user sees it at start: caption,
# frame, client size, centring, icon, layout and focus.

KELVRA_CAPTION="Kelvra v.0.9.1b © 2026 The Kelvra developers"
KELVRA_TITLE="$KELVRA_CAPTION "

case_caption_frame_and_client_size() {
    start_kelvra
    wait_for_window
    probe_window "$KELVRA_CAPTION" || fail "no window captioned '$KELVRA_CAPTION' (X name: $(xdotool getwindowname "$KELVRA_WIN"))"

    expect_eq "caption" "$(probe_value caption)" "$KELVRA_CAPTION"
    expect_eq "_NET_WM_NAME bytes" "$(window_property "$KELVRA_WIN" _NET_WM_NAME 8x)" "$(utf8_hex "$KELVRA_CAPTION")"
    # bsSingle: caption, system menu, minimise and maximise boxes. Under Wine
    # its window has a sizing border too, without which Wine's hints leave the
    # window manager no maximise; the size stays fixed all the same
    # (case_frame_cannot_be_sized).
    expect_eq "frame" "$(probe_value frame)" "caption sysmenu minimize maximize sizing"
    expect_eq "client area" "$(probe_value client)" "685x492"
    expect_eq "menu bar" "$(probe_value menubar)" yes
    # Wine draws the menu bar inside the X window, below the window manager's frame.
    read_geometry "$KELVRA_WIN"
    expect_eq "X window width" "$GEO_W" 685
    expect_range "X window height (client and menu bar)" "$GEO_H" $((492 + 18)) $((492 + 30))
}

case_window_is_centred_on_the_screen() {
    start_kelvra
    wait_for_window
    probe_window "$KELVRA_CAPTION" || fail "no main window"
    local x y w h sw sh
    read -r x y w h < <(probe_value outer | tr ',x' '  ')
    read -r sw sh < <(probe_value screen | tr 'x' ' ')
    # Centred by the outer size, remainders dropped, as the system sees it...
    expect_eq "outer position" "$x,$y" "$(((sw - w) / 2)),$(((sh - h) / 2))"
    # ...and within the frame's difference as the window manager framed it.
    read_outer_geometry "$KELVRA_WIN" || fail "no frame extents"
    expect_range "X frame's horizontal centre" $((OUTER_X + OUTER_W / 2)) $((sw / 2 - 4)) $((sw / 2 + 4))
    expect_range "X frame's vertical centre" $((OUTER_Y + OUTER_H / 2)) $((sh / 2 - 4)) $((sh / 2 + 4))
}

# The pixels of an icon file's first picture, 16 x 16, as 256 ARGB numbers, one a line: 0 where the
# icon is transparent, the colour with full alpha where it is opaque.
icon_file_pixels() {
    convert "$1[0]" -depth 8 rgba:- | od -An -v -tu1 -w4 |
        awk '{ if ($4 < 128) print 0; else printf "%.0f\n", 4278190080 + $1 * 65536 + $2 * 256 + $3 }'
}

# Title bars take the window's small image, task bars its big one: Wine gives
# the window manager both, and the small one is the program's own picture,
# kelvra.ico, pixel for pixel.
case_icon_is_on_the_title_bar_and_task_bar() {
    start_kelvra
    wait_for_window
    local icon
    icon=$(window_property "$KELVRA_WIN" _NET_WM_ICON 32c) || fail "no _NET_WM_ICON on the window"
    tr ',' '\n' <<<"$icon" | awk -v sizes="$CASE_DIR/icon-sizes" -v small="$CASE_DIR/icon-16" '
        { v[n++] = $1 }
        END {
            for (i = 0; i + 1 < n; i += 2 + w * h) {
                w = v[i]; h = v[i + 1]
                if (w <= 0 || h <= 0) break
                printf "%dx%d ", w, h >sizes
                if (w == 16 && h == 16)
                    for (p = i + 2; p < i + 2 + 256; p++)
                        printf "%.0f\n", (v[p] >= 2147483648 ? 4278190080 + v[p] % 16777216 : 0) >small
            }
        }'
    local sizes
    sizes=$(cat "$CASE_DIR/icon-sizes" 2>/dev/null)
    [[ $sizes == *16x16* ]] || fail "no 16x16 image in _NET_WM_ICON (images: $sizes)"
    [[ $sizes == *32x32* ]] || check_failed "no 32x32 image for task bars in _NET_WM_ICON (images: $sizes)"
    icon_file_pixels "$WIN32_DIR/../../src/app/kelvra.ico" >"$CASE_DIR/icon-file"
    [[ $(wc -l <"$CASE_DIR/icon-file") == 256 ]] || fail "kelvra.ico's first picture is not 16 x 16"
    cmp -s "$CASE_DIR/icon-file" "$CASE_DIR/icon-16" ||
        check_failed "the window's 16x16 image is not kelvra.ico's picture ($(diff "$CASE_DIR/icon-file" "$CASE_DIR/icon-16" | grep -c '^<') pixels differ)"
}

# One task-bar button for the program, the application window's: it bears the
# application's title (the caption and one blank) and the program's icon, and
# owns the main form, which the task bar leaves out. The application window
# itself has no size and no frame, so that nothing of it is seen beside the
# main form.
case_task_bar_button_shows_the_title_and_the_icon() {
    start_kelvra
    wait_for_window
    probe_window "$KELVRA_CAPTION" || fail "no main window"
    expect_eq "owner of the main form" "$(probe_value owner)" KelvraApplication
    expect_eq "owner's caption" "$(probe_value owner-caption)" "$KELVRA_TITLE"
    expect_eq "owner shown, and its size" "$(probe_value owner-visible)" "yes size 0x0"

    find_application_window || fail "no X window for the application window"
    expect_eq "its frame" "$(window_property "$KELVRA_APP_WIN" _NET_FRAME_EXTENTS 32c)" 0,0,0,0
    expect_eq "its _NET_WM_NAME bytes" "$(window_property "$KELVRA_APP_WIN" _NET_WM_NAME 8x)" "$(utf8_hex "$KELVRA_TITLE")"
    expect_eq "its WM_ICON_NAME" "$(text_property "$KELVRA_APP_WIN" WM_ICON_NAME)" "$KELVRA_TITLE"
    [[ $(window_property "$KELVRA_APP_WIN" _NET_WM_ICON 32c) == "$(window_property "$KELVRA_WIN" _NET_WM_ICON 32c)" ]] ||
        check_failed "the task-bar button's icon is not the main form's"
    [[ $(window_property "$KELVRA_APP_WIN" _NET_WM_STATE 32a) != *_NET_WM_STATE_SKIP_TASKBAR* ]] ||
        check_failed "the task bar leaves out the application window"
    [[ $(window_property "$KELVRA_WIN" _NET_WM_STATE 32a) == *_NET_WM_STATE_SKIP_TASKBAR* ]] ||
        check_failed "the main form has a task-bar button of its own"
    [[ "$(xprop -root _NET_CLIENT_LIST 2>/dev/null)", == *"$(printf '0x%x' "$KELVRA_APP_WIN"),"* ]] ||
        check_failed "the window manager does not list the application window: $(xprop -root _NET_CLIENT_LIST)"
}

case_layout_status_line_and_focus_at_start() {
    start_kelvra
    wait_for_window
    probe_window "$KELVRA_CAPTION" || fail "no main window"
    local children
    children=$(probe_lines child)
    grep -q '^KelvraPanel in=top at=0,0 161x473 visible=1 text=Panel2$' <<<"$children" ||
        check_failed "no 161 x 473 panel at the left: $(grep KelvraPanel <<<"$children")"
    grep -q '^msctls_statusbar32 in=top at=0,473 685x19 visible=1 text=Untitled$' <<<"$children" ||
        check_failed "no status line reading Untitled across the bottom: $(grep statusbar <<<"$children")"
    grep -q ' in=top at=161,0 524x473 visible=1 ' <<<"$children" ||
        check_failed "nothing fills the 524 x 473 editor area: $(grep -v KelvraPanel <<<"$children" | grep 'in=top')"
    grep -q '^Static in=KelvraPanel at=0,0 74x17 visible=1 text=File selector:$' <<<"$children" ||
        check_failed "no label 'File selector:' at the panel's top: $(grep 'File selector' <<<"$children")"
    expect_eq "active" "$(probe_value active)" yes
    # The editor is the first tab stop: it has the focus when the window is active.
    local editor_class
    editor_class=$(grep ' in=top at=161,0 524x473 ' <<<"$children" | cut -d' ' -f1)
    expect_eq "focused control" "$(probe_value focus | cut -d' ' -f1)" "$editor_class"
}

# The definition's font is "MS Sans Serif" at -11. Wine's own fonts (Debian's
# fonts-wine) include a face of that name, as Windows does; without them Wine
# substitutes a Linux face, in which the sample is 72 pixels wide instead of
# 59 and the panel's label 81 instead of 74 (the layout case checks that).
case_definition_font_resolves_to_a_face_that_draws() {
    wine_env wine "$WINPROBE_EXE" font "MS Sans Serif" -11 >"$CASE_DIR/probe" 2>/dev/null </dev/null ||
        fail "the helper could not measure the font"
    local face width
    face=$(probe_value face)
    width=$(probe_value sample-width)
    echo "MS Sans Serif -11 resolves to '$face', $(probe_value height)"
    expect_eq "face of MS Sans Serif -11" "$face" "MS Sans Serif"
    expect_eq "width of 'File selector:'" "${width:-0}" 59
}
