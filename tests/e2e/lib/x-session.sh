# The private X session of the suite: one Xvfb on a display number that the
# server picks itself, and Openbox on it with the suite's own configuration
# (a case may have Xfwm instead, see use_private_window_manager).
# Sourced by run-e2e; everything here is ended by stop_x_session.

SCREEN_GEOMETRY=${KELVRA_E2E_SCREEN:-1280x1024x24}
XVFB_PID=""
WM_PID=""
WM_SESSION_PID=""
WINDOW_MANAGER=openbox

# Starts Xvfb and waits until it accepts clients; exports DISPLAY.
start_xvfb() {
    local display_file="$SUITE_DIR/xvfb.display"
    : >"$display_file"
    # -displayfd makes the server choose a free display and write its number
    # once it is ready, so no number is guessed and no lock is raced.
    Xvfb -displayfd 3 -screen 0 "$SCREEN_GEOMETRY" -dpi 96 -nolisten tcp -noreset \
        3>"$display_file" >"$SUITE_DIR/xvfb.log" 2>&1 </dev/null &
    XVFB_PID=$!
    if ! poll_until 10000 test -s "$display_file"; then
        echo "Xvfb did not start:" >&2
        cat "$SUITE_DIR/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(tr -dc '0-9' <"$display_file")"
}

# wm_is_ready NAME: a window manager of that name runs on the display.
wm_is_ready() {
    local check
    check=$(xprop -root -notype -f _NET_SUPPORTING_WM_CHECK 32x '=$0\n' _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    check=${check#*=}
    [[ $check == 0x* ]] || return 1
    xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | grep -q "\"$1\""
}

# Starts Openbox with a home and configuration folders of its own, so that no
# setting of the machine or of the user reaches the window manager.
start_openbox() {
    local home="$SUITE_DIR/openbox-home"
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/xdg-config"
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$home" LANG=C.UTF-8 \
        XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/xdg-config" \
        XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" \
        openbox --sm-disable --config-file "$E2E_DIR/openbox-rc.xml" \
        >"$SUITE_DIR/openbox.log" 2>&1 </dev/null &
    WM_PID=$!
    if ! poll_until 10000 wm_is_ready Openbox; then
        echo "Openbox did not start:" >&2
        cat "$SUITE_DIR/openbox.log" >&2
        return 1
    fi
}

# Starts Xfwm without its compositor, with folders of its own like Openbox's.
# Xfwm reads its settings through Xfconf, which D-Bus starts on demand, so it
# runs in a D-Bus session of its own, which ends its bus once Xfwm has ended.
# Without the accessibility bridge, which would start a bus that outlives it.
start_xfwm() {
    local home="$SUITE_DIR/xfwm-home"
    mkdir -p "$home/config" "$home/data" "$home/cache"
    : >"$SUITE_DIR/xfwm.pid"
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$home" LANG=C.UTF-8 NO_AT_BRIDGE=1 \
        XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" \
        dbus-run-session -- sh -c 'echo $$ >"$0"; exec xfwm4 --compositor=off --sm-client-disable' \
        "$SUITE_DIR/xfwm.pid" >"$SUITE_DIR/xfwm.log" 2>&1 </dev/null &
    WM_SESSION_PID=$!
    if ! poll_until 10000 wm_is_ready Xfwm4; then
        echo "Xfwm did not start:" >&2
        cat "$SUITE_DIR/xfwm.log" >&2
        return 1
    fi
    WM_PID=$(cat "$SUITE_DIR/xfwm.pid")
}

start_x_session() {
    start_xvfb || return 1
    case $WINDOW_MANAGER in
        openbox) start_openbox ;;
        xfwm4) start_xfwm ;;
    esac
}

stop_x_session() {
    stop_process "$WM_PID"
    stop_process "$WM_SESSION_PID"
    stop_process "$XVFB_PID"
    WM_PID="" WM_SESSION_PID="" XVFB_PID=""
}

# Gives the calling case an X session of its own with another screen size,
# for the rest of the case: use_private_screen 640x400x24. Only for a case
# (it runs in a subshell, so the suite's session is untouched after it).
use_private_screen() {
    SUITE_DIR="$CASE_DIR/x-session"
    SCREEN_GEOMETRY=$1
    XVFB_PID="" WM_PID="" WM_SESSION_PID=""
    mkdir -p "$SUITE_DIR"
    # The program goes first, so that it does not see its server vanish.
    trap 'stop_process "$KELVRA_PID"; stop_x_session' EXIT
    trap 'exit 143' TERM
    start_x_session || fail "could not start a private X session with a $1 screen"
}


# Gives the calling case an X session of its own with another window manager
# (xfwm4), for the rest of the case, as use_private_screen does.
use_private_window_manager() {
    SUITE_DIR="$CASE_DIR/x-session"
    WINDOW_MANAGER=$1
    XVFB_PID="" WM_PID="" WM_SESSION_PID=""
    mkdir -p "$SUITE_DIR"
    trap 'stop_process "$KELVRA_PID"; stop_x_session' EXIT
    trap 'exit 143' TERM
    start_x_session || fail "could not start a private X session with $1"
}
