# Wine for the Windows suite: one fresh prefix per run and one persistent
# server, the program started under it, and the helper that reads its windows.
# Sourced by run-wine after tests/e2e/lib/helpers.sh, whose start_kelvra,
# find_main_window, find_other_window and stop_case_program it replaces.

WINE_HOME=""
WINE_ENV=()

# The environment of every Wine process of the run, and nothing else of the
# caller's: no crash dialog (winedbg disabled), no Mono or Gecko installer,
# and no print spooler unless a case names one in WINE_CUPS_SERVER, so that
# the machine's printers never decide a case. The prefix is a 32-bit one, as
# the program is: quicker to make and half the size of a 64-bit one.
wine_env() {
    env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$WINE_HOME" LANG=C.UTF-8 \
        WINEPREFIX="$WINE_HOME/prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" \
        CUPS_SERVER="${WINE_CUPS_SERVER:-$SUITE_DIR/no-print-spooler}" "$@"
}

# Wine's own versions of the faces that Windows programs ask for by name (MS
# Sans Serif, Tahoma, Marlett, ...), from Debian's fonts-wine, go where a
# Windows system keeps them. This Wine looks for them in its data folder under
# a path it cannot resolve, so without the copy a program asking for MS Sans
# Serif gets a Linux face of other widths, which no Windows user sees.
install_wine_fonts() {
    local fonts=/usr/share/wine/fonts
    [[ -f $fonts/sserife.fon ]] || {
        echo "Wine's fonts are missing: no $fonts/sserife.fon (scripts/setup installs fonts-wine)" >&2
        return 1
    }
    cp "$fonts"/* "$WINE_HOME/prefix/drive_c/windows/Fonts/"
}

# Makes the prefix and starts the persistent server, warmed up with the helper.
start_wine() {
    WINE_HOME="$SUITE_DIR/wine-home"
    mkdir -p "$WINE_HOME"
    local started
    started=$(now_ms)
    if ! wine_env wineboot -i >"$SUITE_DIR/wineboot.log" 2>&1 </dev/null ||
        ! wine_env wineserver -w >>"$SUITE_DIR/wineboot.log" 2>&1; then
        echo "the Wine prefix could not be made:" >&2
        tail -n 20 "$SUITE_DIR/wineboot.log" >&2
        return 1
    fi
    install_wine_fonts || return 1
    WINE_PREFIX_MS=$(($(now_ms) - started))
    wine_env wineserver -p >>"$SUITE_DIR/wineboot.log" 2>&1 </dev/null
    if ! wine_env wine "$WINPROBE_EXE" ready >>"$SUITE_DIR/wineboot.log" 2>&1 </dev/null; then
        echo "the helper does not run under Wine:" >&2
        tail -n 20 "$SUITE_DIR/wineboot.log" >&2
        return 1
    fi
}

stop_wine() {
    [[ -n $WINE_HOME && -d $WINE_HOME/prefix ]] || return 0
    wine_env wineserver -k >/dev/null 2>&1
    wine_env wineserver -w >/dev/null 2>&1
}

# start_kelvra: starts kelvra.exe under Wine in $WORK_DIR; the process id is
# the Windows program's own (Wine runs it in the process it was started as),
# and its exit code is recorded when it ends. With KELVRA_ONE_PROCESSOR set
# the program may run on one processor only, as on a small machine: its
# background work then takes long enough to be watched.
start_kelvra() {
    rm -f "$CASE_DIR/kelvra.pid" "$CASE_DIR/kelvra.rc"
    local pin=()
    [[ -n ${KELVRA_ONE_PROCESSOR:-} ]] && pin=(taskset -c "$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')")
    (
        cd "$WORK_DIR" || exit 1
        wine_env "${pin[@]}" sh -c 'echo $$ >"$1"; shift; exec wine "$@"' sh "$CASE_DIR/kelvra.pid" "$KELVRA_EXE" \
            >"$CASE_DIR/kelvra.log" 2>&1 </dev/null
        echo $? >"$CASE_DIR/kelvra.rc"
    ) 2>/dev/null &
    poll_until 5000 test -s "$CASE_DIR/kelvra.pid" || fail "the program did not start"
    KELVRA_PID=$(cat "$CASE_DIR/kelvra.pid")
}

stop_case_program() {
    [[ -n ${CASE_DIR:-} && -s $CASE_DIR/kelvra.pid ]] || return 0
    stop_process "$(cat "$CASE_DIR/kelvra.pid")"
    poll_until 3000 test -s "$CASE_DIR/kelvra.rc"
}

# The program's windows as X windows: the main form, and the application
# window that owns it and carries the task-bar button, mapped as 1 x 1 by Wine
# and undecorated. find_main_window (which replaces helpers.sh's) sets
# KELVRA_WIN, find_application_window KELVRA_APP_WIN.
program_windows_by_size() {
    local win
    for win in $(xdotool search --onlyvisible --pid "$KELVRA_PID" 2>/dev/null); do
        [[ $(window_property "$win" _NET_FRAME_EXTENTS 32c) == *,*,*,* ]] || continue
        read_geometry "$win" || continue
        echo "$((GEO_W * GEO_H)) $win"
    done
}

find_main_window() {
    kelvra_ended && return 1
    local size win
    read -r size win < <(program_windows_by_size | sort -n | awk '$1 > 1' | tail -n 1)
    [[ -n $win ]] || return 1
    KELVRA_WIN=$win
}

find_application_window() {
    local size win
    read -r size win < <(program_windows_by_size | awk '$1 == 1' | head -n 1)
    [[ -n $win ]] || return 1
    KELVRA_APP_WIN=$win
}

# find_other_window (replacing helpers.sh's): another visible window of the
# program than the main form and the application window; an open menu, or
# with "yes" a framed dialog. Sets OTHER_WIN.
find_other_window() {
    local framed=$1 win
    for win in $(xdotool search --onlyvisible --pid "$KELVRA_PID" 2>/dev/null); do
        [[ $win == "$KELVRA_WIN" ]] && continue
        read_geometry "$win" && ((GEO_W * GEO_H == 1)) && [[ -n $(window_property "$win" _NET_FRAME_EXTENTS 32c) ]] && continue
        if [[ $framed == yes ]]; then
            [[ $(window_property "$win" _NET_FRAME_EXTENTS 32c) == *,*,*,* ]] || continue
        fi
        OTHER_WIN=$win
        return 0
    done
    return 1
}

# The Windows form of a path: Wine maps the Linux root to drive Z:.
windows_path() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

# probe_window CAPTION: what winprobe reads of the top-level window of that
# exact caption, one "key value" line per fact, kept in $CASE_DIR/probe.
probe_window() {
    wine_env wine "$WINPROBE_EXE" describe "$1" >"$CASE_DIR/probe" 2>/dev/null </dev/null
}

# probe_value KEY: the value of the first line of the last probe with that key.
probe_value() {
    sed -n "s/^$1 //p" "$CASE_DIR/probe" | head -n 1
}

# probe_lines KEY: every value of that key in the last probe.
probe_lines() {
    sed -n "s/^$1 //p" "$CASE_DIR/probe"
}

# wait_for_top_window CAPTION [TIMEOUT_MS]: waits until the program shows a
# top-level window of that exact caption and probes it.
wait_for_top_window() {
    poll_until "${2:-5000}" probe_window "$1"
}

# The texts of a probed dialog's controls, one a line, in the order the system
# lists them.
probe_child_texts() {
    probe_lines child | sed -n 's/^.* text=//p'
}

# Ends the case as skipped: for a case whose subject the build does not have yet.
skip_case() {
    echo "$*" >"$CASE_DIR/skipped"
    exit 0
}

