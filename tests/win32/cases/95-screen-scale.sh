# The Windows program on a screen of more pixels to the inch. Wine takes the
# screen's dpi from the LogPixels value of the user's desktop settings, as
# Windows' display scale does; the program, aware of the dpi, draws its window
# at that scale: the same layout in 1.5 or 2 times the pixels, its text in
# fonts of the same point size. These cases run last and on a screen of their
# own, large enough for the window at 192 dpi, and leave Wine at 96 dpi.

# set_log_pixels DPI: the dpi that Wine's programs started from now on see.
set_log_pixels() {
    wine_env wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >/dev/null 2>&1 </dev/null
}

# Moves the case to a 2560 x 1600 screen. Wine's desktop process keeps the
# screen that it started on, so the server and its processes are ended and
# started again for the new screen, and once more for the suite's own when
# the case ends.
use_large_screen() {
    stop_wine
    use_private_screen 2560x1600x24
    trap 'stop_process "$KELVRA_PID"; set_log_pixels 96; stop_wine; stop_x_session; wine_env wineserver -p' EXIT
    wine_env wineserver -p >/dev/null 2>&1 </dev/null
}

# One start of the program at a dpi, measured from outside: the screen's dpi
# as a program sees it, the client area, the regions' places and the status
# line's text as drawn. Sets SCALE_* and leaves a screenshot of the window
# in $CASE_DIR/window-DPI.png (and, when KELVRA_SHOTS_DIR is set, the
# screenshots and the measures there, to look at).
measure_at_dpi() {
    local dpi=$1
    stop_case_program
    set_log_pixels "$dpi"
    expect_eq "dpi that programs see" "$(wine_env wine "$WINPROBE_EXE" screen 2>/dev/null </dev/null | tr -d '\r')" "dpi $dpi"
    start_kelvra
    wait_for_window
    probe_window "$KELVRA_CAPTION" || fail "no window captioned '$KELVRA_CAPTION' at $dpi dpi"
    SCALE_CLIENT=$(probe_value client)
    SCALE_PANEL=$(probe_lines child | sed -n 's/^KelvraPanel in=top at=\([^ ]*\) \([^ ]*\) .*/\1 \2/p' | head -n 1)
    SCALE_STATUS=$(probe_lines child | sed -n 's/^msctls_statusbar32 in=top at=\([^ ]*\) \([^ ]*\) .*/\1 \2/p')
    import -window "$KELVRA_WIN" "$CASE_DIR/window-$dpi.png" 2>/dev/null ||
        check_failed "no screenshot of the window at $dpi dpi"
    [[ -n ${KELVRA_SHOTS_DIR:-} ]] && mkdir -p "$KELVRA_SHOTS_DIR" && cp "$CASE_DIR/window-$dpi.png" "$KELVRA_SHOTS_DIR/"
    # The status line's text as drawn: the box of its ink in the left half of
    # the line, below the line's top edge. Wine's GDI objects are the
    # process's own, so the text is measured on the screen, not in its font.
    read_geometry "$KELVRA_WIN"
    local menu=$((GEO_H - ${SCALE_CLIENT#*x})) top width height
    read -r top width height < <(sed 's/^0,\([0-9]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3/' <<<"$SCALE_STATUS")
    SCALE_STATUS_HEIGHT=$height
    SCALE_STATUS_INK=$(convert "$CASE_DIR/window-$dpi.png" -crop "$((width / 2))x$((height - 2))+0+$((menu + top + 2))" \
        +repage -fuzz 20% -trim -format '%wx%h%X%Y' info: 2>/dev/null)
    local measured="at $dpi dpi: client $SCALE_CLIENT, panel $SCALE_PANEL, status bar $SCALE_STATUS,"
    measured+=" its text's ink ${SCALE_STATUS_INK:-none} (below the bar's top edge)"
    echo "$measured"
    [[ -n ${KELVRA_SHOTS_DIR:-} ]] && echo "$measured" >>"$KELVRA_SHOTS_DIR/measured.txt"
}

# scaled LENGTH NUMERATOR DENOMINATOR: the length at a scale, rounded to the
# nearest as the system's MulDiv rounds it.
scaled() { echo $((($1 * $2 * 2 + $3) / ($3 * 2))); }

check_window_at_dpi() {
    local dpi=$1
    use_large_screen
    measure_at_dpi 96
    local client96=$SCALE_CLIENT panel96=$SCALE_PANEL status96=$SCALE_STATUS
    SCALE_INK96=$(sed 's/^[0-9]*x\([0-9]*\)+.*/\1/' <<<"$SCALE_STATUS_INK")
    expect_eq "client area at 96 dpi" "$client96" 685x492
    measure_at_dpi "$dpi"

    local w h
    read -r w h < <(tr x ' ' <<<"$client96")
    expect_eq "client area at $dpi dpi" "$SCALE_CLIENT" "$(scaled "$w" "$dpi" 96)x$(scaled "$h" "$dpi" 96)"
    # The regions keep their places in the library's pixels: each edge is
    # scaled, so the panel, the editor and the status line still meet.
    local pw ph
    read -r pw ph < <(awk '{print $2}' <<<"$panel96" | tr x ' ')
    expect_eq "panel at $dpi dpi" "$SCALE_PANEL" "0,0 $(scaled "$pw" "$dpi" 96)x$(scaled "$ph" "$dpi" 96)"
    local top=$(scaled 473 "$dpi" 96) height=$(($(scaled "$h" "$dpi" 96) - $(scaled 473 "$dpi" 96)))
    expect_eq "status line at $dpi dpi" "$SCALE_STATUS" "0,$top $(scaled "$w" "$dpi" 96)x$height"
    [[ $status96 == "0,473 685x19" ]] || check_failed "status line at 96 dpi: $status96"
    # The status line's text is drawn in a font of the same point size, so its
    # ink is about dpi/96 times as high as at 96 dpi, and it fits the line:
    # its box ends above the line's bottom.
    local ink96=$SCALE_INK96 ih iy
    read -r ih iy < <(sed 's/^[0-9]*x\([0-9]*\)+[0-9]*+\([0-9]*\)$/\1 \2/' <<<"$SCALE_STATUS_INK")
    [[ -n $ih && -n $iy ]] || fail "no text on the status line at $dpi dpi"
    expect_range "height of the status text's ink at $dpi dpi" "$ih" \
        $(($(scaled "$ink96" "$dpi" 96) - 2)) $(($(scaled "$ink96" "$dpi" 96) + 2))
    ((iy > 0 && iy + ih < SCALE_STATUS_HEIGHT - 2)) ||
        check_failed "the status text (ink $SCALE_STATUS_INK) does not fit the line's $SCALE_STATUS_HEIGHT pixels"

    # The error box at this dpi, for its picture and text to be looked at:
    # File > Print with no print spooler fails and reports it.
    key_press alt+f
    wait_for_popup || fail "Alt+F opened no menu at $dpi dpi"
    key_press p
    wait_for_top_window "$KELVRA_TITLE" 10000 || fail "no error box at $dpi dpi"
    if find_other_window yes; then
        import -window "$OTHER_WIN" "$CASE_DIR/error-box-$dpi.png" 2>/dev/null &&
            [[ -n ${KELVRA_SHOTS_DIR:-} ]] && cp "$CASE_DIR/error-box-$dpi.png" "$KELVRA_SHOTS_DIR/"
    fi
    key_press Return
    poll_until 5000 eval '! probe_window "$KELVRA_TITLE"' || fail "OK did not close the box at $dpi dpi"
}

case_window_at_144_dpi_is_one_and_a_half_times_as_large() {
    check_window_at_dpi 144
}

case_window_at_192_dpi_is_twice_as_large() {
    check_window_at_dpi 192
}
