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

# The control that has the keyboard focus. A focused list also calls its
# current row focused: a part of the control, left out here.
focused_control() {
    FOCUS=$(atspi focus "$KELVRA_PID" | grep -v -e '^list item|')
}

# Every object that says it has the keyboard focus, one a line.
focused_objects_are() {
    ALL_FOCUSED=$(atspi focus "$KELVRA_PID")
    [[ $ALL_FOCUSED == "$1" ]]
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
        "combo box|File type|" "combo box|Drive|" "menu bar|Menu bar|" \
        "menu item|File|" "menu item|Edit|" "menu item|Options|" \
        "menu item|Save As|" "menu item|Word wrap|"; do
        grep -qxF -- "$expected" <<<"$TREE" || check_failed "no '$expected' in the tree:"$'\n'"$TREE"
    done

    poll_until 3000 focus_is "text|Editor" || check_failed "focus at start: got '$FOCUS', expected the editor"
    type_text "hello" || fail "cannot type"
    poll_until 3000 editor_reads hello || check_failed "the editor reads '$TEXT', expected 'hello'"

    # Tab stays in the editor; Ctrl+Tab leaves it for the file selector, whose
    # controls follow in their own order and lead back to the editor.
    local stop keys=(Tab ctrl+Tab Tab Tab Tab Tab)
    for stop in "text|Editor" "list|Directory list" "combo box|Drive" "list|File list" "combo box|File type" "text|Editor"; do
        key_press "${keys[0]}" || fail "cannot press ${keys[0]}"
        keys=("${keys[@]:1}")
        poll_until 3000 focus_is "$stop" || check_failed "the focus is on '$FOCUS', expected '$stop'"
    done
    editor_reads $'hello\t' || check_failed "after one Tab in the editor it reads '$TEXT', expected 'hello' and a tab"
}

# Starts the program with accessibility on and waits for its tree.
start_with_screen_reader() {
    [[ -x /usr/bin/python3 && -x $(command -v dbus-daemon) ]] || fail "no python3 or dbus-daemon (scripts/setup installs them)"
    use_private_screen 1280x1024x24
    start_session_bus
    atspi enable || fail "cannot turn accessibility on: $(cat "$CASE_DIR/atspi.log")"
    start_kelvra DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS"
    wait_for_window
    poll_until 10000 read_tree || fail "the program's controls did not appear on the accessibility bus: $TREE"
}

# The regression: the Edit menu's items were named by the whole text the
# menu shows ("Cut\tCtrl+X") with no key binding. (That Word wrap can be
# checked while it is off is told in-process, accessibility_test: Qt 6.4's
# bridge to AT-SPI passes no checkable state on.)
case_menu_items_tell_their_caption_key_binding_and_check_mark() {
    start_with_screen_reader
    local items expected
    items=$(atspi items "$KELVRA_PID")
    for expected in \
        "File|Alt+F|0" "New|Alt+N|0" "Save As|Alt+A|0" "Exit|Alt+E|0" \
        "Cut|Ctrl+X|0" "Copy|Ctrl+C|0" "Paste|Ctrl+V|0" "Clear|Del|0" "Font|Ctrl+F|0" \
        "Options||0" "Word wrap||0"; do
        grep -qxF -- "$expected" <<<"$items" || check_failed "no '$expected' among the menu items:"$'\n'"$items"
    done
    key_press alt+e || fail "cannot press Alt+E"
    wait_for_popup || fail "the Edit menu did not open"
    key_press Right
    key_press Return
    poll_until 3000 word_wrap_reads "Word wrap||1" || check_failed "Word wrap after choosing it: '$ITEM'"
}

word_wrap_reads() {
    ITEM=$(atspi items "$KELVRA_PID" | grep '^Word wrap|')
    [[ $ITEM == "$1" ]]
}


# The regression: two objects said they had the keyboard focus at once: the
# editor (and its viewport) together with the directory list's current row,
# which Qt calls focused whether or not the list has the focus.
case_only_the_focused_control_says_it_has_the_focus() {
    start_with_screen_reader
    poll_until 3000 focused_objects_are "text|Editor" ||
        check_failed "at start these say they have the focus:"$'\n'"$ALL_FOCUSED"
    key_press ctrl+Tab || fail "cannot press Ctrl+Tab"
    poll_until 3000 focus_is "list|Directory list" || fail "Ctrl+Tab took the focus to '$FOCUS'"
    key_press Tab || fail "cannot press Tab"
    poll_until 3000 focused_objects_are "combo box|Drive" ||
        check_failed "with the drive box focused these say they have the focus:"$'\n'"$ALL_FOCUSED"
    key_press Tab Tab Tab || fail "cannot press Tab"
    poll_until 3000 focused_objects_are "text|Editor" ||
        check_failed "back in the editor these say they have the focus:"$'\n'"$ALL_FOCUSED"
}

# The regressions: the font dialog's three text boxes and three lists had no
# names, its colour box was named by its colour, and the lists' chosen rows
# said they had the focus beside the text box that has it. Each is named by
# its label, as read aloud.
case_font_dialog_fields_are_named_by_their_labels() {
    start_with_screen_reader
    key_press ctrl+f || fail "cannot press Ctrl+F"
    wait_for_dialog
    poll_until 5000 read_font_dialog_tree || check_failed "the font dialog shows no size box named 'Size':"$'\n'"$TREE"
    local expected
    for expected in "text|Font|" "list|Font|" "text|Font style|" "list|Font style|" "text|Size|" "list|Size|" \
        "combo box|Colour|"; do
        grep -qxF -- "$expected" <<<"$TREE" || check_failed "no '$expected' in the font dialog:"$'\n'"$TREE"
    done
    # The lists' chosen rows do not say they have the focus, which the text
    # box keeps, whether the row was chosen by typing or with the arrow keys.
    poll_until 3000 focused_objects_are "text|Font" ||
        check_failed "in the font dialog these say they have the focus:"$'\n'"$ALL_FOCUSED"
    key_press Tab Down || fail "cannot press Tab and Down"
    poll_until 3000 focused_objects_are "text|Font style" ||
        check_failed "after Down in the style box these say they have the focus:"$'\n'"$ALL_FOCUSED"
    key_press Escape
    poll_until 3000 dialog_gone || fail "the font dialog stayed open"
}

read_font_dialog_tree() {
    TREE=$(atspi tree "$KELVRA_PID" | sed 's/^ *//' | sed -n '/^dialog|Font|/,$p')
    [[ $TREE == *"text|Size|"* ]]
}
