# The Windows installer (scripts/package-windows) as a Windows user meets it:
# a silent install puts the program under Program Files with a Start menu
# shortcut and an entry in Add/Remove Programs, the installed program starts,
# and a silent uninstall leaves the machine as it found it. Last of the suite,
# as it changes the prefix that the other cases share, and puts it back.

UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvra'

# Every file and folder of the prefix's drive C:, but Wine's own scratch.
prefix_files() {
    (cd "$WINE_HOME/prefix/drive_c" &&
        find . \( -ipath './windows/temp' -o -ipath './users/*/temp' -o -ipath './users/*/appdata/local/temp' \) -prune \
            -o -print | sort)
}

# The values of the uninstall entry, one "name type value" line each.
uninstall_entry() {
    wine_env wine reg query "$UNINSTALL_KEY" 2>/dev/null </dev/null | tr -d '\r' |
        sed -n 's/^    \([A-Za-z]*\)    \(REG_[A-Z]*\)    \(.*\)$/\1 \2 \3/p'
}

entry_value() { awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print }' <<<"$ENTRY"; }

installed_program_gone() { [[ ! -e $PROGRAM_DIR ]]; }

# The uninstaller runs on as a copy of itself in the temporary folder (as
# Au_.exe) until it has removed everything; Wine lists it while it runs.
# Only this run's prefix counts: other Wine programs may run on the machine.
uninstaller_ended() {
    local pid
    for pid in $(pgrep -f 'Au_\.exe'); do
        grep -qzx "WINEPREFIX=$WINE_HOME/prefix" "/proc/$pid/environ" 2>/dev/null && return 1
    done
    return 0
}

case_installer_installs_starts_and_uninstalls_silently() {
    local setup
    setup=$(ls "$BUILD_DIR"/package/kelvra-*-setup.exe 2>/dev/null | head -n 1)
    [[ -n $setup ]] || fail "no installer in $BUILD_DIR/package (scripts/package-windows makes it)"
    local version=${setup##*/kelvra-}
    version=${version%-setup.exe}
    PROGRAM_DIR="$WINE_HOME/prefix/drive_c/Program Files/Kelvra"
    local shortcut="$WINE_HOME/prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvra.lnk"
    [[ ! -e $PROGRAM_DIR ]] || fail "the prefix already holds $PROGRAM_DIR"

    prefix_files >"$CASE_DIR/before"
    wine_env wine "$setup" /S >"$CASE_DIR/setup.log" 2>&1 </dev/null || fail "the silent install ended with $?"

    expect_eq "installed files" "$(cd "$PROGRAM_DIR" 2>/dev/null && ls | tr '\n' ' ')" "LICENSE.txt kelvra.exe uninstall.exe "
    cmp -s "$PROGRAM_DIR/kelvra.exe" "$KELVRA_EXE" || check_failed "the installed kelvra.exe is not the build's"
    [[ -s $shortcut ]] || check_failed "no Start menu shortcut at $shortcut"
    # The shortcut is a shell link whose target is the installed program.
    grep -qa 'Program Files\\Kelvra\\kelvra.exe' "$shortcut" ||
        grep -qaP 'P\0r\0o\0g\0r\0a\0m\0 \0F\0i\0l\0e\0s\0\\\0K\0e\0l\0v\0r\0a\0\\\0k\0e\0l\0v\0r\0a\0\.\0e\0x\0e' "$shortcut" ||
        check_failed "the shortcut does not lead to the installed kelvra.exe"

    ENTRY=$(uninstall_entry)
    echo "$ENTRY"
    expect_eq "DisplayName" "$(entry_value DisplayName)" "Kelvra"
    expect_eq "DisplayVersion" "$(entry_value DisplayVersion)" "$version"
    expect_eq "Publisher" "$(entry_value Publisher)" "The Kelvra developers"
    expect_eq "DisplayIcon" "$(entry_value DisplayIcon)" 'C:\Program Files\Kelvra\kelvra.exe,0'
    expect_eq "UninstallString" "$(entry_value UninstallString)" '"C:\Program Files\Kelvra\uninstall.exe"'
    expect_eq "QuietUninstallString" "$(entry_value QuietUninstallString)" '"C:\Program Files\Kelvra\uninstall.exe" /S'
    # EstimatedSize is in KiB: the program and the uninstaller, rounded down.
    local size expected_size
    size=$(($(entry_value EstimatedSize)))
    expected_size=$(( ($(stat -c %s "$PROGRAM_DIR/kelvra.exe") + $(stat -c %s "$PROGRAM_DIR/uninstall.exe")) / 1024 ))
    expect_range "EstimatedSize (KiB)" "$size" "$expected_size" $((expected_size + 8))

    # The installed program, started from its place, shows its window.
    KELVRA_EXE="$PROGRAM_DIR/kelvra.exe"
    start_kelvra
    wait_for_window
    expect_eq "caption of the installed program" "$(xdotool getwindowname "$KELVRA_WIN")" "$KELVRA_CAPTION"
    stop_case_program

    # The uninstaller copies itself away and returns at once; what it removes
    # is waited for.
    wine_env wine 'C:\Program Files\Kelvra\uninstall.exe' /S >"$CASE_DIR/uninstall.log" 2>&1 </dev/null ||
        fail "the silent uninstall ended with $?"
    poll_until 20000 installed_program_gone || fail "the uninstaller left $PROGRAM_DIR: $(ls "$PROGRAM_DIR")"
    poll_until 5000 uninstaller_ended || check_failed "the uninstaller did not end"
    [[ ! -e $shortcut ]] || check_failed "the uninstaller left the Start menu shortcut"
    [[ -z $(uninstall_entry) ]] || check_failed "the uninstaller left the entry in Add/Remove Programs"
    prefix_files >"$CASE_DIR/after"
    diff "$CASE_DIR/before" "$CASE_DIR/after" >"$CASE_DIR/left" ||
        check_failed "the prefix differs after install and uninstall: $(cat "$CASE_DIR/left")"
}
