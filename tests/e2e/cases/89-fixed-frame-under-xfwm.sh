# The fixed frame under Xfwm, which keeps maximise for a window that may not
# be resized: there the frame offers no resizing at all. (Openbox, the
# suite's manager, maximises only what it may resize; 40-frame.sh and
# 88-fixed-frame-drag.sh check the frame there.)

# Prints "X Y", the middle of the maximise button of Xfwm's frame. Xfwm draws
# each title-bar button as a child window of the frame that ends where the
# title bar ends (a maximised frame pushes it partly off the screen); in its
# default layout the last two at the right are maximise and close.
xfwm_maximize_button() {
    local frame
    frame=$(xwininfo -children -id "$KELVRA_WIN" 2>/dev/null | awk '/Parent window id:/ {print $4}')
    [[ -n $frame ]] || return 1
    read_outer_geometry "$KELVRA_WIN" || return 1
    xwininfo -tree -id "$frame" 2>/dev/null |
        awk -v left="$OUTER_X" -v top="$OUTER_Y" -v width="$OUTER_W" -v strip="$EXT_T" '
            NF >= 2 && $(NF-1) ~ /^[0-9]+x[0-9]+[+-]/ && $NF ~ /^[+-]/ {
                split($(NF-1), size, /[x+-]/); w = size[1]; h = size[2]
                split(substr($NF, 2), at, /[+]/); x = at[1]; y = at[2]
                if (y + h == top + strip && h >= strip && w >= 12 && w <= 40 && x > left + width / 2)
                    print x + int(w / 2), top + int(strip / 2)
            }' | sort -n -r -k1,1 | sed -n 2p
}

case_under_xfwm_the_frame_offers_no_resizing_and_still_maximizes() {
    use_private_window_manager xfwm4
    start_and_measure_normal_state
    read_screen_size

    local actions
    actions=$(window_property "$KELVRA_WIN" _NET_WM_ALLOWED_ACTIONS 32a) || fail "Xfwm lists no allowed actions"
    [[ $actions == *_NET_WM_ACTION_RESIZE* ]] && check_failed "Xfwm offers to resize the fixed frame: $actions"
    [[ $actions == *_NET_WM_ACTION_MAXIMIZE_HORZ*_NET_WM_ACTION_MAXIMIZE_VERT* ]] ||
        check_failed "Xfwm offers no maximise: $actions"

    # Xfwm moves a window that may not be resized by its frame's edges, as by
    # its title bar: that is the user's own move; the size stays.
    local seen
    drag_and_watch 8 80 64 || fail "cannot drag the frame's grip"
    for seen in "${DRAG_SEEN[@]}"; do
        [[ $seen == "${NORMAL_W}x$NORMAL_H@"* ]] || { check_failed "during a drag the window was $seen, its size ${NORMAL_W}x$NORMAL_H"; break; }
    done
    expect_normal_size_after "a drag of the frame's corner by 80,64"

    local where
    where=$(xfwm_maximize_button) || true
    [[ -n $where ]] || fail "found no maximise button on Xfwm's frame"
    click_at $where
    poll_until 3000 is_maximized "$KELVRA_WIN" || fail "after a click on Xfwm's maximise button the window is not maximised"
    poll_until 3000 fills_the_screen ||
        check_failed "maximised outer frame is ${OUTER_W}x$OUTER_H at $OUTER_X,$OUTER_Y, expected the ${SCREEN_W}x$SCREEN_H screen"
    holds_for 500 is_maximized "$KELVRA_WIN" || check_failed "the window left the maximised state by itself"

    where=$(xfwm_maximize_button) || true
    [[ -n $where ]] || fail "found no restore button on Xfwm's frame"
    click_at $where
    poll_until 3000 is_not_maximized || fail "Xfwm did not restore the window"
    expect_normal_size_after "maximising and restoring"
}
