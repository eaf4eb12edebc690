# The fixed frame on Windows: maximising lays the regions out again (the
# panel keeps its width, the status line its height, the editor takes the
# rest), restoring brings the design size back, and neither a drag of the
# frame nor another program's request changes the size.

probed_layout_is() {
    local client=$1 panel=$2 status=$3 editor=$4
    probe_window "$KELVRA_CAPTION" || return 1
    [[ $(probe_value client) == "$client" ]] &&
        probe_lines child | grep -q "^KelvraPanel in=top at=0,0 $panel " &&
        probe_lines child | grep -q "^msctls_statusbar32 in=top at=$status " &&
        probe_lines child | grep -q " in=top at=$editor "
}

case_maximize_and_restore_lay_the_regions_out_again() {
    start_kelvra
    wait_for_window
    # Through the window's system menu, which Wine keeps (the manager's own
    # button has a case of its own below).
    key_press alt+space
    wait_for_popup || fail "Alt+Space opened no system menu"
    key_press x
    if ! poll_until 5000 eval 'probe_window "$KELVRA_CAPTION" && [[ $(probe_value state) == maximized ]]'; then
        fail "the window did not maximise (state $(probe_value state))"
    fi
    local w h
    poll_until 3000 eval 'read -r w h < <(probe_value client | tr x " "); ((w > 685 && h > 492))' ||
        fail "the client area did not grow: $(probe_value client)"
    probed_layout_is "${w}x$h" "161x$((h - 19))" "0,$((h - 19)) ${w}x19" "161,0 $((w - 161))x$((h - 19))" ||
        check_failed "maximised layout: $(probe_value client), $(probe_lines child | grep 'in=top')"

    key_press alt+space
    wait_for_popup || fail "Alt+Space opened no system menu"
    key_press r
    poll_until 5000 probed_layout_is 685x492 161x473 "0,473 685x19" "161,0 524x473" ||
        check_failed "restored layout: $(probe_value state) $(probe_value client), $(probe_lines child | grep 'in=top')"
}

# The window manager's own maximise: Wine used to hand it equal least and
# greatest sizes for the fixed frame, and Openbox then greyed out maximise in
# its window menu and its button did nothing. The button now maximises and
# restores, and the frame keeps its size in the normal state.
case_maximize_button_of_the_window_manager_maximizes_and_restores() {
    start_kelvra
    wait_for_window
    local actions
    actions=$(window_property "$KELVRA_WIN" _NET_WM_ALLOWED_ACTIONS 32a)
    [[ $actions == *_NET_WM_ACTION_MAXIMIZE_HORZ*_NET_WM_ACTION_MAXIMIZE_VERT* ]] ||
        check_failed "the window manager offers no maximise: $actions"
    click_titlebar_button "$KELVRA_WIN" maximize || fail "found no maximise button on the window's frame"
    poll_until 5000 eval 'probe_window "$KELVRA_CAPTION" && [[ $(probe_value state) == maximized ]]' ||
        fail "the button did not maximise the window (state $(probe_value state), X state $(window_state "$KELVRA_WIN"))"
    local w h
    poll_until 3000 eval 'read -r w h < <(probe_value client | tr x " "); ((w > 685 && h > 492))' ||
        fail "the client area did not grow: $(probe_value client)"
    probed_layout_is "${w}x$h" "161x$((h - 19))" "0,$((h - 19)) ${w}x19" "161,0 $((w - 161))x$((h - 19))" ||
        check_failed "maximised layout: $(probe_value client), $(probe_lines child | grep 'in=top')"
    click_titlebar_button "$KELVRA_WIN" maximize || fail "found no restore button on the window's frame"
    poll_until 5000 probed_layout_is 685x492 161x473 "0,473 685x19" "161,0 524x473" ||
        check_failed "restored layout: $(probe_value state) $(probe_value client), $(probe_lines child | grep 'in=top')"
}

case_frame_cannot_be_sized() {
    start_kelvra
    wait_for_window
    read_geometry "$KELVRA_WIN"
    local normal="${GEO_W}x$GEO_H"
    timeout 10 xdotool windowsize "$KELVRA_WIN" 900 700
    read_outer_geometry "$KELVRA_WIN"
    # A slow drag of the bottom right corner of the frame by 80,64.
    local x=$((OUTER_X + OUTER_W - 1)) y=$((OUTER_Y + OUTER_H - 1)) step
    timeout 10 xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        timeout 10 xdotool mousemove $((x + step * 10)) $((y + step * 8))
    done
    timeout 10 xdotool mouseup 1
    probe_window "$KELVRA_CAPTION" || fail "no main window"
    expect_eq "client area" "$(probe_value client)" 685x492
    read_geometry "$KELVRA_WIN"
    expect_eq "X window size" "${GEO_W}x$GEO_H" "$normal"
}

case_minimize_and_restore_keep_size_and_focus() {
    start_kelvra
    wait_for_window
    probe_window "$KELVRA_CAPTION" || fail "no main window"
    local focus
    focus=$(probe_value focus)
    key_press alt+space
    wait_for_popup || fail "Alt+Space opened no system menu"
    find_application_window || fail "no application window"
    key_press n
    # The program goes to its task-bar button as a whole: the application
    # window is minimised and the main form that it owns goes out of sight.
    poll_until 5000 eval 'probe_window "$KELVRA_CAPTION" && [[ $(probe_value owner-state) == minimized ]]' ||
        fail "the program did not minimise (application window $(probe_value owner-state))"
    expect_eq "main form shown while minimised" "$(probe_value visible)" no
    # The task bar's button activates the application window.
    timeout 10 xdotool windowactivate "$KELVRA_APP_WIN" 2>/dev/null
    poll_until 5000 eval 'probe_window "$KELVRA_CAPTION" && [[ $(probe_value visible)/$(probe_value owner-state) == yes/normal ]]' ||
        fail "the window did not come back (shown $(probe_value visible), application window $(probe_value owner-state))"
    expect_eq "main form's state" "$(probe_value state)" normal
    poll_until 3000 eval 'probe_window "$KELVRA_CAPTION" && [[ $(probe_value active) == yes ]]' ||
        fail "the restored window is not active"
    expect_eq "client area" "$(probe_value client)" 685x492
    expect_eq "focused control after restoring" "$(probe_value focus)" "$focus"
}
