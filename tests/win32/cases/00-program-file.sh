# The program file itself: one 32-bit Windows GUI program that needs no DLL
# beyond those that every Windows has.

ALLOWED_DLLS="kernel32.dll user32.dll gdi32.dll comdlg32.dll comctl32.dll shell32.dll winspool.drv imm32.dll usp10.dll ole32.dll advapi32.dll msvcrt.dll"

case_program_imports_only_system_dlls() {
    local headers dll
    headers=$(i686-w64-mingw32-objdump -p "$KELVRA_EXE") || fail "objdump cannot read $KELVRA_EXE"
    grep -q '^Magic[[:space:]]*010b[[:space:]]*(PE32)' <<<"$headers" || check_failed "not a 32-bit (PE32) program"
    grep -q '^Subsystem[[:space:]]*00000002[[:space:]]*(Windows GUI)' <<<"$headers" ||
        check_failed "not a Windows GUI program: $(grep '^Subsystem' <<<"$headers")"
    local imports
    imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
    [[ -n $imports ]] || fail "no imports listed"
    for dll in $imports; do
        [[ " $ALLOWED_DLLS " == *" $dll "* ]] || check_failed "imports $dll, which not every Windows has"
    done
}

# The resources that Explorer and the task bar read: the icon, the version
# information and the manifest asking for the current common controls.
case_program_carries_icon_version_and_manifest() {
    # The manifest is stored as UTF-8, the names and strings of the resources
    # as UTF-16; a version string's value follows its NUL-ended key padded to
    # four bytes.
    local found
    found=$(perl -0777 -ne '
        sub wide { my $t = shift; $t =~ s/(.)/$1\0/gs; return quotemeta $t }
        my ($key, $value, $icon) = (wide("ProductName"), wide("Kelvra"), wide("MAINICON"));
        print "manifest\n" if /Microsoft\.Windows\.Common-Controls/;
        print "version\n" if /$key(?:\0\0){1,2}$value\0\0/;
        print "icon\n" if /$icon/;
    ' "$KELVRA_EXE")
    [[ $found == *manifest* ]] || check_failed "no manifest for the common controls"
    # The manifest also asks for no more rights than the user's, declares the
    # screen's resolution handled and names every Windows from Vista to 11.
    local manifest guid
    manifest=$(perl -0777 -ne 'print $1 if /(<\?xml.*?<\/assembly>)/s' "$KELVRA_EXE")
    grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" || check_failed "the manifest does not run the program asInvoker"
    grep -q '<dpiAware[^>]*>true</dpiAware>' <<<"$manifest" || check_failed "the manifest does not declare DPI awareness"
    for guid in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
        4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
        grep -q "<supportedOS Id=\"{$guid}\"/>" <<<"$manifest" || check_failed "the manifest lacks the supported OS $guid"
    done
    [[ $found == *version* ]] || check_failed "no version information naming the product"
    [[ $found == *icon* ]] || check_failed "no icon resource MAINICON"
    # The icon holds the 16-pixel picture and the large drawing's renders, so
    # that Explorer's views and the task bar each find a picture of their size.
    local pictures
    pictures=$(wine_env wine "$WINPROBE_EXE" icon-group "$(windows_path "$KELVRA_EXE")" MAINICON 2>/dev/null </dev/null |
        tr -d '\r' | sed -n 's/^icon \([0-9x]*\) .*/\1/p' | tr '\n' ' ')
    expect_eq "pictures of the program's icon" "$pictures" "16x16 32x32 48x48 64x64 128x128 256x256 "
}
