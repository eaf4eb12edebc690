# What a screen reader learns of the program from outside, through AT-SPI
# (at-spi2-core and its Python binding). The case has a session bus of its
# own, on which the accessibility bus starts when it is first asked for, and
# turns accessibility on there as a screen reader does; the program finds it
# through that bus. Ending the session bus ends the accessibility services.

ATSPI_TREE="$E2E_DIR/lib/atspi-tree.py"

start_session_bus() {
    mkdir -p "$CASE_DIR/bus-home"
    env -i PATH=/usr/bin:/bin HOME="$CASE_DIR/bus-home" XDG_RUNTIME_DIR="$CASE_DIR/runtime" DISPLAY="$DISPLAY" \
        dbus-daemon --session --nofork --print-address=3 \
        3>"$CASE_DIR/bus.address" >"$CASE_DIR/bus.log" 2>&1 </dev/null &
    BUS_PID=$!
    # The program first, then the bus and its services, then the X session.
    trap 'stop_process "$KELVRA_PID"; stop_process "$BUS_PID"; stop_x_session' EXIT
    poll_until 5000 test -s "$CASE_DIR/bus.address" || fail "the session bus did not start: $(cat "$CASE_DIR/bus.log")"
    BUS_ADDRESS=$(head -n 1 "$CASE_DIR/bus.address")
}

atspi() {
    env -i PATH=/usr/bin:/bin HOME="$CASE_DIR/bus-home" DISPLAY="$DISPLAY" \
        DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" /usr/bin/python3 "$ATSPI_TREE" "$@" 2>>"$CASE_DIR/atspi.log"
}

read_tree() {
    TREE=$(atspi tree "$KELVRA_PID" | sed 's/^ *//')
    [[ $TREE == *"menu item|Word wrap|"* ]]
}

# The control that has the keyboard focus. Qt also calls the directory
# list's current row focused, whether or not the list has the focus, and the
# editor's viewport with the editor: parts of a control, left out here.
focused_control() {
    FOCUS=$(atspi focus "$KELVRA_PID" | grep -v -e '^list item|' -e '^filler|')
}

# focus_is PATTERN: the focused control, "role|name", matches the pattern.
focus_is() {
    focused_control
    # shellcheck disable=SC2053
    [[ $FOCUS == $1 ]]
}

editor_reads() {
    TEXT=$(atspi text "$KELVRA_PID" Editor)
    [[ $TEXT == "$1" ]]
}

# Every control is there with its role and name, the menus with their
# commands; what is typed reads back through the editor's text; and the
# keyboard alone takes the focus through the window's tab order, the screen
# reader told of each stop.
case_a_screen_reader_sees_every_control_and_follows_the_focus() {
    [[ -x /usr/bin/python3 && -x $(command -v dbus-daemon) ]] || fail "no python3 or dbus-daemon (scripts/setup installs them)"
    use_private_screen 1280x1024x24
    start_session_bus
    atspi enable || fail "cannot turn accessibility on: $(cat "$CASE_DIR/atspi.log")"
    start_kelvra DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS"
    wait_for_window
    poll_until 10000 read_tree || fail "the program's controls did not appear on the accessibility bus: $TREE"

    local expected
    for expected in \
        "frame|$KELVRA_CAPTION|" "text|Editor|" "status bar|Status line|" "label|Untitled|" \
        "list|Directory list|" "list|File list|" "label|File selector:|" \
        "combo box|Text Documents (TXT)|File type" "menu bar|Menu bar|" \
        "menu item|File|" "menu item|Edit|" "menu item|Options|" \
        "menu item|Save As|" "menu item|Word wrap|"; do
        grep -qxF -- "$expected" <<<"$TREE" || check_failed "no '$expected' in the tree:"$'\n'"$TREE"
    done
    grep -qx 'combo box|.*|Drive' <<<"$TREE" || check_failed "no drive box in the tree"

    poll_until 3000 focus_is "text|Editor" || check_failed "focus at start: got '$FOCUS', expected the editor"
    type_text "hello" || fail "cannot type"
    poll_until 3000 editor_reads hello || check_failed "the editor reads '$TEXT', expected 'hello'"

    # Tab stays in the editor; Ctrl+Tab leaves it for the file selector, whose
    # controls follow in their own order and lead back to the editor.
    local stop keys=(Tab ctrl+Tab Tab Tab Tab Tab)
    for stop in "text|Editor" "list|Directory list" "combo box|*" "list|File list" "combo box|Text Documents (TXT)" "text|Editor"; do
        key_press "${keys[0]}" || fail "cannot press ${keys[0]}"
        keys=("${keys[@]:1}")
        poll_until 3000 focus_is "$stop" || check_failed "the focus is on '$FOCUS', expected '$stop'"
    done
    editor_reads $'hello\t' || check_failed "after one Tab in the editor it reads '$TEXT', expected 'hello' and a tab"
}
