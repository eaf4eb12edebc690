# The window on a screen of a higher device scale (QT_SCALE_FACTOR), on a
# 2560 x 1600 screen, which holds the 1,370-pixel window whole.

# Starts the program at a scale and measures it: the layout (LAYOUT_*,
# CLIENT_W x CLIENT_H, the window's picture in $CASE_DIR/layout.png) and the
# File menu opened from the keyboard (POPUP_W x POPUP_H); ends it again.
measure_at_scale() {
    local scale=$1
    start_kelvra QT_SCALE_FACTOR="$scale"
    wait_for_window
    poll_until 5000 measure_layout "$KELVRA_WIN" || fail "at ${scale}x: cannot measure the layout: $LAYOUT_PROBLEM"
    key_press alt+f || fail "at ${scale}x: cannot press Alt+F"
    wait_for_popup || fail "at ${scale}x: the File menu did not open"
    read_geometry "$OTHER_WIN" || fail "at ${scale}x: cannot read the menu's size"
    POPUP_W=$GEO_W POPUP_H=$GEO_H
    stop_process "$KELVRA_PID"
    poll_until 3000 test -s "$CASE_DIR/kelvra.rc"
}

# A size measured at a scale is the size at 1x times the scale, to within a
# pixel and a half per hundred (text widths are rounded at each size).
expect_scaled() {
    local what=$1 actual=$2 plain=$3 scale_percent=$4
    local expected=$((plain * scale_percent / 100)) slack=$((plain * scale_percent / 100 * 15 / 1000 + 1))
    expect_range "$what" "$actual" $((expected - slack)) $((expected + slack))
}

# The window, the panel, the menu bar, the status line and an open menu grow
# together by the factor, and the client area stays 685 x 492 logical pixels.
# The window is drawn afresh at its device size rather than enlarged: a
# picture enlarged twice over is made of 2 x 2 blocks of one colour, and text
# and pictures drawn at 2x are not.
case_window_menus_and_selector_scale_together() {
    use_private_screen 2560x1600x24
    measure_at_scale 1
    local menu=$LAYOUT_MENU panel=$LAYOUT_PANEL status=$LAYOUT_STATUS popup_w=$POPUP_W popup_h=$POPUP_H
    expect_eq "client area at 1x" "${CLIENT_W}x$CLIENT_H" "${DESIGN_CLIENT_W}x$DESIGN_CLIENT_H"

    local scale percent
    for scale in 1.5 2; do
        percent=$(awk -v s="$scale" 'BEGIN { printf "%d", s * 100 }')
        measure_at_scale "$scale"
        expect_scaled "client width at ${scale}x" "$CLIENT_W" "$DESIGN_CLIENT_W" "$percent"
        expect_scaled "client height at ${scale}x" "$CLIENT_H" "$DESIGN_CLIENT_H" "$percent"
        expect_scaled "panel width at ${scale}x" "$LAYOUT_PANEL" "$panel" "$percent"
        expect_scaled "status line height at ${scale}x" "$LAYOUT_STATUS" "$status" "$percent"
        expect_scaled "menu bar height at ${scale}x" "$LAYOUT_MENU" "$menu" "$percent"
        expect_scaled "File menu width at ${scale}x" "$POPUP_W" "$popup_w" "$percent"
        expect_scaled "File menu height at ${scale}x" "$POPUP_H" "$popup_h" "$percent"
    done
    # The last measure is at 2x.
    expect_eq "window size at 2x" "${CLIENT_W}x$CLIENT_H" "$((2 * DESIGN_CLIENT_W))x$((2 * DESIGN_CLIENT_H))"
    local off_blocks
    off_blocks=$(convert "$CASE_DIR/layout.png" -sample 50% -sample 200% png:- |
        compare -metric AE - "$CASE_DIR/layout.png" null: 2>&1)
    expect_range "pixels at 2x that differ from their 2 x 2 block" "${off_blocks%% *}" 2000 100000000
}
