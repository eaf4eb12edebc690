# The fixed frame: the window can be maximised, minimised and restored, but
# not dragged to another size.

# Starts the program and measures its normal state: sets NORMAL_W, NORMAL_H
# (the inner size that a 685 x 492 client area gives, menu bar included),
# NORMAL_X and NORMAL_Y (the centred outer position).
start_and_measure_normal_state() {
    start_kelvra
    wait_for_window
    poll_until 5000 measure_layout "$KELVRA_WIN" || fail "cannot measure the layout: $LAYOUT_PROBLEM"
    NORMAL_W=$DESIGN_CLIENT_W
    NORMAL_H=$((DESIGN_CLIENT_H + LAYOUT_MENU))
    read_outer_geometry "$KELVRA_WIN" || fail "cannot read the window's geometry"
    NORMAL_X=$OUTER_X NORMAL_Y=$OUTER_Y
}

has_normal_size() {
    read_geometry "$KELVRA_WIN" && ((GEO_W == NORMAL_W && GEO_H == NORMAL_H))
}

# holds_for DURATION_MS COMMAND...: COMMAND succeeds at every poll for the
# whole time. A size that snaps back must also stay back.
holds_for() {
    local duration=$1
    shift
    local deadline=$(($(now_ms) + duration))
    while (($(now_ms) < deadline)); do
        "$@" || return 1
        sleep "$POLL_INTERVAL"
    done
    "$@"
}

expect_normal_size_after() {
    local what=$1
    if ! poll_until 3000 has_normal_size || ! holds_for 500 has_normal_size; then
        check_failed "after $what the inner size is ${GEO_W}x$GEO_H, expected ${NORMAL_W}x$NORMAL_H (client ${DESIGN_CLIENT_W}x$DESIGN_CLIENT_H below a $LAYOUT_MENU px menu bar)"
    fi
}

fills_the_screen() {
    read_outer_geometry "$KELVRA_WIN" &&
        ((OUTER_X == 0 && OUTER_Y == 0 && OUTER_W == SCREEN_W && OUTER_H == SCREEN_H))
}

maximized_layout_is_right() {
    measure_layout "$KELVRA_WIN" &&
        ((LAYOUT_PANEL == DESIGN_PANEL_W && LAYOUT_STATUS == DESIGN_STATUS_H &&
            LAYOUT_EDITOR_W == GEO_W - DESIGN_PANEL_W && LAYOUT_EDITOR_H == GEO_H - LAYOUT_MENU - DESIGN_STATUS_H))
}

is_not_maximized() {
    ! is_maximized "$KELVRA_WIN"
}

is_back_where_it_was() {
    has_normal_size && read_outer_geometry "$KELVRA_WIN" && ((OUTER_X == NORMAL_X && OUTER_Y == NORMAL_Y))
}

# With the maximise button of the title bar: the window fills the screen, the
# panel and the status line keep their sizes and the editor takes the rest;
# the same button restores the former size and place.
case_maximize_and_restore() {
    start_and_measure_normal_state
    read_screen_size

    click_titlebar_button "$KELVRA_WIN" maximize || fail "found no maximise button on the window's frame"
    if ! poll_until 3000 is_maximized "$KELVRA_WIN"; then
        read_geometry "$KELVRA_WIN"
        fail "after a click on the maximise button of the frame at $NORMAL_X,$NORMAL_Y the window is not maximised:" \
            "state '$(window_state "$KELVRA_WIN")', inner ${GEO_W}x$GEO_H at $GEO_X,$GEO_Y"
    fi
    poll_until 3000 fills_the_screen ||
        check_failed "maximised outer frame is ${OUTER_W}x$OUTER_H at $OUTER_X,$OUTER_Y, expected the ${SCREEN_W}x$SCREEN_H screen"
    if ! poll_until 3000 maximized_layout_is_right; then
        check_failed "maximised ${GEO_W}x$GEO_H: panel $LAYOUT_PANEL wide (expected $DESIGN_PANEL_W)," \
            "status line $LAYOUT_STATUS high (expected $DESIGN_STATUS_H), editor ${LAYOUT_EDITOR_W}x$LAYOUT_EDITOR_H" \
            "(expected $((GEO_W - DESIGN_PANEL_W))x$((GEO_H - LAYOUT_MENU - DESIGN_STATUS_H)))"
    fi

    click_titlebar_button "$KELVRA_WIN" maximize || fail "found no restore button on the window's frame"
    poll_until 3000 is_not_maximized || fail "the window manager did not restore the window"
    if ! poll_until 3000 is_back_where_it_was; then
        check_failed "restored inner size ${GEO_W}x$GEO_H at outer $OUTER_X,$OUTER_Y," \
            "expected ${NORMAL_W}x$NORMAL_H at $NORMAL_X,$NORMAL_Y"
    fi
}

is_iconic() {
    xprop -id "$KELVRA_WIN" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'
}

is_normal_state() {
    xprop -id "$KELVRA_WIN" WM_STATE 2>/dev/null | grep -q 'window state: Normal'
}

# With the minimise button; then activated again as a task bar would do it
# (_NET_ACTIVE_WINDOW). The size comes back and the keys reach the editor.
case_minimize_and_restore() {
    start_and_measure_normal_state

    click_titlebar_button "$KELVRA_WIN" iconify || fail "found no minimise button on the window's frame"
    poll_until 3000 is_iconic || fail "the window manager did not minimise the window"

    timeout 10 xdotool windowactivate "$KELVRA_WIN" 2>/dev/null
    poll_until 3000 is_normal_state || fail "the window did not come back from the minimised state"
    poll_until 3000 window_has_focus "$KELVRA_WIN" || fail "the restored window did not get the keyboard focus"
    expect_normal_size_after "minimising and restoring"

    type_text "back"
    local text
    text=$(editor_text) || fail "Ctrl+A selected nothing: the typed text did not reach the editor"
    expect_eq "editor text after restoring" "$text" "back"
}

# drag_frame_corner STEPS DX DY: presses the left button on the frame's
# bottom-right grip, moves the pointer by DX,DY in STEPS motions at a hand's
# pace and lets go.
drag_frame_corner() {
    local steps=$1 dx=$2 dy=$3 step moves=()
    read_outer_geometry "$KELVRA_WIN" || return 1
    local grip_x=$((OUTER_X + OUTER_W - 8)) grip_y=$((OUTER_Y + OUTER_H - 2))
    for ((step = 1; step <= steps; step++)); do
        moves+=(mousemove $((grip_x + dx * step / steps)) $((grip_y + dy * step / steps)) sleep 0.04)
    done
    timeout 10 xdotool mousemove "$grip_x" "$grip_y" mousedown 1 "${moves[@]}" mouseup 1
}

# Dragging the frame's bottom-right grip, as a user resizes a window, slowly
# and with a quick flick (the window manager sees the flick as the start of
# the drag and one motion), and a resize request from another program
# (xdotool windowsize): in the normal state none of them leaves the window at
# another size.
case_frame_cannot_be_dragged_to_another_size() {
    start_and_measure_normal_state

    drag_frame_corner 8 80 64
    expect_normal_size_after "a slow drag of the frame's corner by 80,64"

    drag_frame_corner 2 80 64
    expect_normal_size_after "a quick drag of the frame's corner by 80,64"

    timeout 10 xdotool windowsize "$KELVRA_WIN" 900 700
    expect_normal_size_after "a request to resize to 900x700"
}
