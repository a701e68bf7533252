#!/usr/bin/env bash
# Runs the Windows unit tests (veltora_windows_tests.exe, tests/WindowsTests.cmake) under Wine.
#
#   tools/windows/wine-unit-tests.sh <windows-build-dir> [gtest options]
#
# A Wine prefix of its own (CTest may run the module's test at the same time in the other one), no
# display. The tests make their own product folder in the prefix's temporary folder (the test main's
# temporary data root), so the prefix's common application data is never read.
#
# Wine gives its programs no way to make a link or a junction, but a Unix link on its drives is one to
# them (the system resolves it, though it looks like a plain folder). The link tests are given one:
# "User Models"/"Linked" leading to "Factory Models", named in VELTORA_LINK_FIXTURE.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 <windows-build-dir> [gtest options]" >&2
    exit 2
fi
WIN_BUILD=$(cd "$1" && pwd)
shift
tests="$WIN_BUILD/veltora_windows_tests.exe"
[ -f "$tests" ] || { echo "FAIL: no $tests (configure the build with VELTORA_WINDOWS=ON and the tests on)" >&2; exit 1; }

work="$WIN_BUILD/wine-unit-tests"
rm -rf "$work"
mkdir -p "$work"

export WINEPREFIX="$WIN_BUILD/wineprefix-unit-tests"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "--- creating the Wine prefix"
    wine wineboot -i > "$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; echo "FAIL: wineboot failed" >&2; exit 1; }
    wineserver -w
fi
trap 'wineserver -k > /dev/null 2>&1 || true' EXIT

fixture="$work/link-fixture"
mkdir -p "$fixture/User Models" "$fixture/Factory Models"
echo model > "$fixture/Factory Models/Init.vemodel"
ln -s "../Factory Models" "$fixture/User Models/Linked"
VELTORA_LINK_FIXTURE=$(winepath -w "$fixture" 2>/dev/null)
export VELTORA_LINK_FIXTURE

started=$(date +%s)
status=0
# (with pipefail the status is the tests' own)
wine "$tests" --gtest_color=no "$@" 2>&1 | tr -d '\r' || status=$?
wineserver -w
echo "--- the Windows unit tests ran in $(( $(date +%s) - started )) s under Wine"
exit "$status"
