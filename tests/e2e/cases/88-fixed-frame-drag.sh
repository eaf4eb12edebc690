# The fixed frame under a drag, watched while the button is still down: the
# window keeps its size all along and nothing moves it. (40-frame.sh checks
# the size after the drag, and maximising.)

# drag_and_watch STEPS DX DY: presses the left button on the frame's
# bottom-right grip, moves the pointer by DX,DY in STEPS motions at a hand's
# pace and notes the window's inner size and place after each motion in
# DRAG_SEEN, then lets go.
drag_and_watch() {
    local steps=$1 dx=$2 dy=$3 step
    read_outer_geometry "$KELVRA_WIN" || return 1
    local grip_x=$((OUTER_X + OUTER_W - 8)) grip_y=$((OUTER_Y + OUTER_H - 2))
    DRAG_SEEN=()
    timeout 10 xdotool mousemove "$grip_x" "$grip_y" mousedown 1 || return 1
    for ((step = 1; step <= steps; step++)); do
        timeout 10 xdotool mousemove $((grip_x + dx * step / steps)) $((grip_y + dy * step / steps))
        sleep 0.06
        read_geometry "$KELVRA_WIN" && DRAG_SEEN+=("${GEO_W}x$GEO_H@$GEO_X,$GEO_Y")
    done
    timeout 10 xdotool mouseup 1
}

# The regression: a drag on the frame grew the window live (a black area
# under the status line) until it snapped back on release, and the first drag
# moved the window about 20 px.
case_a_drag_on_the_frame_neither_resizes_nor_moves_the_window() {
    start_kelvra
    wait_for_window
    read_geometry "$KELVRA_WIN" || fail "cannot read the window's geometry"
    local before="${GEO_W}x$GEO_H@$GEO_X,$GEO_Y" seen drag
    for drag in "10 90 70" "10 -90 -60" "3 120 100"; do
        drag_and_watch $drag || fail "cannot drag the frame's grip"
        for seen in "${DRAG_SEEN[@]}"; do
            [[ $seen == "$before" ]] || { check_failed "during a drag by ${drag#* } the window was $seen, before it $before"; break; }
        done
        wait_until_still "$KELVRA_WIN" || fail "the window kept moving or changing its size after the drag"
        read_geometry "$KELVRA_WIN"
        expect_eq "inner geometry after a drag by ${drag#* }" "${GEO_W}x$GEO_H@$GEO_X,$GEO_Y" "$before"
    done
}
