# Helpers shared by the end-to-end cases: starting and stopping the program,
# waiting for conditions, keyboard and mouse input, and reading back what the
# program shows (window properties, geometry, pixels, selections).
#
# Every wait polls for a condition with a bound; nothing sleeps "to let things
# settle". All times are in milliseconds.

POLL_INTERVAL=0.05

now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

# poll_until TIMEOUT_MS COMMAND...: runs COMMAND until it succeeds or the time
# is up. The command runs in this shell, so it may set variables.
poll_until() {
    local timeout=$1
    shift
    local deadline=$(($(now_ms) + timeout))
    while true; do
        "$@" && return 0
        (($(now_ms) >= deadline)) && return 1
        sleep "$POLL_INTERVAL"
    done
}

# Ends a process that this suite started: politely first, then for sure.
stop_process() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null
    poll_until 3000 process_gone "$pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

process_gone() {
    ! kill -0 "$1" 2>/dev/null
}

# ---- outcome of a case --------------------------------------------------------

# Records a failed check and goes on with the case; the first failure takes a
# screenshot, because the screen then shows the state that was checked.
check_failed() {
    echo "$*"
    if [[ ! -e $CASE_DIR/failed ]]; then
        : >"$CASE_DIR/failed"
        take_failure_screenshot
    fi
}

# Ends the case at once: for a state in which the rest cannot be checked.
# Call it from the case's own shell, not from inside $(...).
fail() {
    check_failed "$*"
    exit 1
}

expect_eq() {
    local what=$1 actual=$2 expected=$3
    [[ $actual == "$expected" ]] || check_failed "$what: got '$actual', expected '$expected'"
}

expect_range() {
    local what=$1 actual=$2 low=$3 high=$4
    ((actual >= low && actual <= high)) || check_failed "$what: got $actual, expected $low..$high"
}

take_failure_screenshot() {
    [[ -n ${SHOTS_DIR_FILE:-} ]] || return 0
    local shots
    shots=$(cat "$SHOTS_DIR_FILE" 2>/dev/null)
    if [[ -z $shots ]]; then
        shots=$(mktemp -d "${TMPDIR:-/tmp}/kelvra-e2e-shots.XXXXXX") || return 0
        echo "$shots" >"$SHOTS_DIR_FILE"
    fi
    local file="$shots/$CASE_NAME.png"
    # A case run more than once in one go keeps a picture of each failure.
    [[ -e $file ]] && file="$shots/$CASE_NAME-$CASE_NUMBER.png"
    screenshot "$file" && echo "screenshot: $file"
}

screenshot() {
    timeout 10 import -display "$DISPLAY" -window root "$1" 2>/dev/null
}

# ---- the program ----------------------------------------------------------------

KELVRA_PID=""
KELVRA_WIN=""

# Starts a fresh program in $WORK_DIR with a bare environment of its own: its
# home and runtime folders are the case's, and no Qt setting of the caller
# (the unit tests run with the offscreen platform, for one) reaches it. Its
# arguments are settings that it gets besides: start_kelvra QT_SCALE_FACTOR=2.
# A sanitizer build's options are the one part of the caller's environment
# that does reach it, so that its checks and reports work as in the unit tests.
start_kelvra() {
    rm -f "$CASE_DIR/kelvra.pid" "$CASE_DIR/kelvra.rc"
    local sanitizer_options=() name
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        [[ -n ${!name:-} ]] && sanitizer_options+=("$name=${!name}")
    done
    (
        cd "$WORK_DIR" || exit 1
        env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$CASE_DIR/home" \
            XDG_RUNTIME_DIR="$CASE_DIR/runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
            "${sanitizer_options[@]}" "$@" \
            sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$CASE_DIR/kelvra.pid" "$KELVRA" \
            >"$CASE_DIR/kelvra.log" 2>&1 </dev/null
        echo $? >"$CASE_DIR/kelvra.rc"
    ) 2>/dev/null &
    poll_until 5000 test -s "$CASE_DIR/kelvra.pid" || fail "the program did not start"
    KELVRA_PID=$(cat "$CASE_DIR/kelvra.pid")
}

kelvra_ended() {
    [[ -s $CASE_DIR/kelvra.rc ]]
}

# wait_for_exit [TIMEOUT_MS]: prints the program's exit code, or "still running".
wait_for_exit() {
    if poll_until "${1:-10000}" kelvra_ended; then
        cat "$CASE_DIR/kelvra.rc"
    else
        echo "still running"
    fi
}

# The program's managed top-level window: mapped, with the process's id and
# framed by the window manager.
find_main_window() {
    kelvra_ended && return 1
    local win
    for win in $(xdotool search --onlyvisible --pid "$KELVRA_PID" 2>/dev/null); do
        [[ $(window_property "$win" _NET_FRAME_EXTENTS 32c) == *,*,*,* ]] || continue
        KELVRA_WIN=$win
        return 0
    done
    return 1
}

# Waits for the main window, for the keyboard focus to reach it and for it to
# stop moving: the program places itself once more when the window manager's
# frame becomes known, and a click aimed at the old place would miss.
wait_for_window() {
    if ! poll_until "${1:-10000}" find_main_window; then
        kelvra_ended && fail "the program ended with code $(cat "$CASE_DIR/kelvra.rc") before showing its window"
        fail "no window of the program appeared"
    fi
    poll_until 5000 window_has_focus "$KELVRA_WIN" ||
        fail "the window did not get the keyboard focus (focus is on $(xdotool getwindowfocus 2>/dev/null))"
    wait_until_still "$KELVRA_WIN" || fail "the window kept moving or changing its size"
}

# Waits until the window's place and size have not changed for 250 ms.
wait_until_still() {
    local win=$1 last="" now since=0 deadline=$(($(now_ms) + 5000))
    while (($(now_ms) < deadline)); do
        read_geometry "$win" || return 1
        now="$GEO_X $GEO_Y $GEO_W $GEO_H"
        if [[ $now != "$last" ]]; then
            last=$now since=$(now_ms)
        elif (($(now_ms) - since >= 250)); then
            return 0
        fi
        sleep "$POLL_INTERVAL"
    done
    return 1
}

window_has_focus() {
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}

# Another visible window of the program: an open menu (drawn by Qt without a
# frame) or a dialog (framed by the window manager).
find_other_window() {
    local framed=$1 win
    for win in $(xdotool search --onlyvisible --pid "$KELVRA_PID" 2>/dev/null); do
        [[ $win == "$KELVRA_WIN" ]] && continue
        if [[ $framed == yes ]]; then
            [[ $(window_property "$win" _NET_FRAME_EXTENTS 32c) == *,*,*,* ]] || continue
        fi
        OTHER_WIN=$win
        return 0
    done
    return 1
}

# Waits for a framed dialog of the program and for it to have the keyboard
# focus; sets OTHER_WIN.
wait_for_dialog() {
    poll_until "${1:-5000}" find_other_window yes || fail "no dialog appeared"
    poll_until 3000 window_has_focus "$OTHER_WIN" || xdotool windowactivate --sync "$OTHER_WIN" 2>/dev/null
    poll_until 3000 window_has_focus "$OTHER_WIN" || fail "the dialog did not get the keyboard focus"
}

dialog_gone() {
    ! find_other_window yes
}

# Waits for an open menu of the program; sets OTHER_WIN.
wait_for_popup() {
    poll_until "${1:-3000}" find_other_window no
}

# ---- input ----------------------------------------------------------------------

# Types text into the focused window; a line break is typed as Return (which
# xdotool's type would send as Linefeed, a key that editors ignore).
type_text() {
    local rest=$1 line
    while true; do
        line=${rest%%$'\n'*}
        [[ -n $line ]] && { timeout 30 xdotool type --delay 15 -- "$line" || return 1; }
        [[ $rest == *$'\n'* ]] || return 0
        key_press Return || return 1
        rest=${rest#*$'\n'}
    done
}

# Presses keys by their X names: key_press ctrl+a Home Delete.
key_press() {
    timeout 10 xdotool key --delay 30 "$@"
}

click_at() {
    timeout 10 xdotool mousemove "$1" "$2" click 1
}

# ---- selections and the editor's text -------------------------------------------------

# Prints a selection's text ("clipboard" or "primary"); fails when it is empty.
read_clipboard() {
    timeout 5 xclip -o -selection "${1:-clipboard}" 2>/dev/null
}

# Makes another client own a selection with the given text. The helper xclip
# leaves as soon as a program takes the selection over, or with the X server.
set_selection() {
    printf '%s' "$2" | timeout 5 xclip -i -selection "$1" >/dev/null 2>&1
}

SELECTION_MARKER="<kelvra-e2e: no selection yet>"

primary_is_marker() {
    [[ $(read_clipboard primary) == "$SELECTION_MARKER" ]]
}

primary_changed() {
    [[ $(read_clipboard primary) != "$SELECTION_MARKER" ]]
}

# Prints the whole text of the focused editor. It selects all with Ctrl+A (the
# editor's own key, not a menu accelerator), which on X sets the primary
# selection; a marker put there first tells a stale selection from the text.
# An empty editor selects nothing, so type a probe character first when the
# text may be empty. Fails when the editor did not answer.
editor_text() {
    set_selection primary "$SELECTION_MARKER"
    # The marker must own the selection before the editor is asked, or a late
    # request of the helper could take the selection back from the editor.
    poll_until 3000 primary_is_marker || return 1
    key_press ctrl+a
    poll_until 3000 primary_changed || return 1
    read_clipboard primary
}

# ---- what the window shows from outside -----------------------------------------

# window_property WIN ATOM FORMAT: the property's values, comma-separated
# (FORMAT as xprop takes it: 8x for bytes in hex, 32c for numbers, 32a for atoms).
window_property() {
    local out
    out=$(xprop -id "$1" -notype -f "$2" "$3" '=$0+\n' "$2" 2>/dev/null) || return 1
    [[ $out == "$2="* ]] || return 1
    out=${out#*=}
    echo "${out//, /,}"
}

# text_property WIN NAME: xprop's reading of a text property of the window,
# decoded: what lies between the quotes of 'NAME(TYPE) = "..."', blanks kept.
text_property() {
    sed -n 's/^'"$2"'([A-Z0-9_]*) = "\(.*\)"$/\1/p' <<<"$(xprop -id "$1" "$2" 2>/dev/null)"
}

# The bytes of a text as xprop prints an 8-bit property in hex: 0x4b,0x65,...
utf8_hex() {
    printf '%s' "$1" | od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/ /,0x/g; s/^/0x/'
}

# Sets GEO_X GEO_Y (the inner window's position on the screen) and GEO_W GEO_H.
read_geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    GEO_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    GEO_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    GEO_W=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    GEO_H=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    [[ -n $GEO_X && -n $GEO_Y && -n $GEO_W && -n $GEO_H ]]
}

# Sets EXT_L EXT_R EXT_T EXT_B from the window manager's _NET_FRAME_EXTENTS.
read_frame_extents() {
    local ext
    ext=$(window_property "$1" _NET_FRAME_EXTENTS 32c) || return 1
    IFS=, read -r EXT_L EXT_R EXT_T EXT_B <<<"$ext"
    [[ -n $EXT_B ]]
}

# Sets OUTER_X OUTER_Y OUTER_W OUTER_H: the window with its frame.
read_outer_geometry() {
    read_geometry "$1" && read_frame_extents "$1" || return 1
    OUTER_X=$((GEO_X - EXT_L)) OUTER_Y=$((GEO_Y - EXT_T))
    OUTER_W=$((GEO_W + EXT_L + EXT_R)) OUTER_H=$((GEO_H + EXT_T + EXT_B))
}

read_screen_size() {
    read -r SCREEN_W SCREEN_H < <(xdotool getdisplaygeometry)
}

# The window's _NET_WM_STATE atoms, comma-separated.
window_state() {
    window_property "$1" _NET_WM_STATE 32a || echo ""
}

is_maximized() {
    local state
    state=$(window_state "$1")
    [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}

# Prints "X Y", the screen position of the middle of a title-bar button of the
# window's frame: close, maximize or iconify. Openbox draws each button as a
# small square child window of the title bar; with the title layout of the
# suite's configuration they stand at its right end in the order I, M, C.
titlebar_button() {
    local win=$1 which=$2 frame index
    frame=$(xwininfo -children -id "$win" 2>/dev/null | awk '/Parent window id:/ {print $4}')
    [[ -n $frame ]] || return 1
    read_outer_geometry "$win" || return 1
    case $which in
        close) index=1 ;;
        maximize) index=2 ;;
        iconify) index=3 ;;
        *) return 1 ;;
    esac
    # Hidden buttons keep a square at the left end of the bar, so only squares
    # in the right half of the title strip count.
    xwininfo -tree -id "$frame" 2>/dev/null |
        awk -v left="$OUTER_X" -v top="$OUTER_Y" -v width="$OUTER_W" -v strip="$EXT_T" '
            NF >= 2 && $(NF-1) ~ /^[0-9]+x[0-9]+[+-]/ && $NF ~ /^[+-]/ {
                split($(NF-1), size, /[x+-]/); w = size[1]; h = size[2]
                split(substr($NF, 2), at, /[+]/); x = at[1]; y = at[2]
                if (w == h && w >= 8 && w <= 32 && y >= top && y + h <= top + strip && x > left + width / 2)
                    print x + int(w / 2), y + int(h / 2)
            }' | sort -n -r -k1,1 | sed -n "${index}p"
}

click_titlebar_button() {
    local where
    where=$(titlebar_button "$1" "$2")
    [[ -n $where ]] || return 1
    click_at $where
}

# Measures the layout of the client window from its pixels, because Qt draws
# the menu bar, the panel, the editor and the status line inside one X window.
# The editor is the framed area of one colour (its empty background) at the
# right: starting from a point inside it, the runs of that colour along one
# row and one column give its inner edges, and the frame's width is what lies
# between its inner right edge and the window's right edge. From these:
#   LAYOUT_MENU   = rows above the editor (the menu bar),
#   LAYOUT_PANEL  = columns left of the editor (the panel),
#   LAYOUT_STATUS = rows below the editor (the status line),
#   LAYOUT_EDITOR_W x LAYOUT_EDITOR_H = the editor with its frame,
#   CLIENT_W x CLIENT_H = everything below the menu bar.
# Works while the editor shows no text at the sample row and column and the
# window is wholly on the screen; when it fails, LAYOUT_PROBLEM says why.
measure_layout() {
    local win=$1 image="$CASE_DIR/layout.png"
    read_geometry "$win" || return 1
    read_screen_size
    if ((GEO_X < 0 || GEO_Y < 0 || GEO_X + GEO_W > SCREEN_W || GEO_Y + GEO_H > SCREEN_H)); then
        LAYOUT_PROBLEM="the ${GEO_W}x$GEO_H window at $GEO_X,$GEO_Y is not wholly on the ${SCREEN_W}x$SCREEN_H screen"
        return 1
    fi
    LAYOUT_PROBLEM="cannot capture the window"
    timeout 10 import -display "$DISPLAY" -window "$win" "$image" 2>/dev/null || return 1
    local x0=$((GEO_W - 20)) y0=$((GEO_H / 2)) values
    values=$(
        {
            convert "$image" -crop "${GEO_W}x1+0+$y0" +repage -depth 8 txt:- 2>/dev/null | awk 'NR > 1 {print "r", $3}'
            convert "$image" -crop "1x${GEO_H}+$x0+0" +repage -depth 8 txt:- 2>/dev/null | awk 'NR > 1 {print "c", $3}'
        } | awk -v x0="$x0" -v y0="$y0" -v w="$GEO_W" -v h="$GEO_H" '
            $1 == "r" { row[nr++] = $2 }
            $1 == "c" { col[nc++] = $2 }
            END {
                if (nr != w || nc != h) exit 1
                inside = row[x0]
                if (col[y0] != inside) exit 1
                for (l = x0; l > 0 && row[l - 1] == inside; l--) ;
                for (r = x0; r < w - 1 && row[r + 1] == inside; r++) ;
                for (t = y0; t > 0 && col[t - 1] == inside; t--) ;
                for (b = y0; b < h - 1 && col[b + 1] == inside; b++) ;
                frame = w - 1 - r
                # Not yet painted, or no framed editor there: not measurable.
                if (frame < 1 || frame > 4 || t - frame <= 0 || l - frame < 0 || b + 1 + frame >= h) exit 1
                print t - frame, l - frame, h - (b + 1 + frame)
            }')
    if [[ -z $values ]]; then
        LAYOUT_PROBLEM="no framed editor found in the pixels of the ${GEO_W}x$GEO_H window at $GEO_X,$GEO_Y"
        return 1
    fi
    read -r LAYOUT_MENU LAYOUT_PANEL LAYOUT_STATUS <<<"$values"
    LAYOUT_EDITOR_W=$((GEO_W - LAYOUT_PANEL))
    LAYOUT_EDITOR_H=$((GEO_H - LAYOUT_MENU - LAYOUT_STATUS))
    CLIENT_W=$GEO_W
    CLIENT_H=$((GEO_H - LAYOUT_MENU))
}

# The size of the main window as the window definition gives it.
DESIGN_CLIENT_W=685
DESIGN_CLIENT_H=492
DESIGN_PANEL_W=161
DESIGN_STATUS_H=19
