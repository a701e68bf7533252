#!/usr/bin/env bash
# Runs the Windows module under Wine through the Windows host harness, and compares its rendering of
# a short phrase with the Linux module's.
#
#   tools/windows/wine-test.sh <windows-build-dir> <linux-harness> <linux-Veltora.vst3> <wav-compare>
#                              <factory-content-dir>
#
# Checks: the module is a 64-bit PE DLL with the VST3 entry points that needs only Windows' own DLLs;
# it loads and shows the product's 80 parameters, one stereo output and MIDI input; it plays notes
# with finite output, also in blocks longer than the host announced; its saved state restores into a
# second instance with identical bytes; and its rendering equals the Linux module's within
# RENDER_TOLERANCE, with an empty product folder and with the factory content installed.
#
# Each module finds its product folder on its own: the Linux one under the home folder
# (~/.local/share/Dunmarrow/Veltora), the Windows one under the prefix's common application data
# (C:\ProgramData\Dunmarrow\Veltora). This test sets up both itself (the Linux harness runs with a home
# folder of the test's own), so that what a user installed never changes a result.
#
# The two builds run the same code with the same constants, and the engine's maths functions on the
# playing path (pitch ratios, the filter's pole and saturation, parameter laws, zone keys, reverb gains)
# give the same floats on both platforms; the renderings are therefore held to the bound the voice
# engine's own accuracy tests use: in every block of 512 frames the difference's energy at least
# RENDER_TOLERANCE dB below the Linux block's, or below -140 dBFS where that block is silent
# (veltora_wav_compare --block-energy prints the worst block and its margin). A larger difference is a
# portability fault to find, not a reason to lower the bound.
RENDER_TOLERANCE=100
set -euo pipefail

if [ $# -ne 5 ]; then
    echo "usage: $0 <windows-build-dir> <linux-harness> <linux-Veltora.vst3> <wav-compare> <factory-content-dir>" >&2
    exit 2
fi
WIN_BUILD=$(cd "$1" && pwd)
LINUX_HARNESS=$2
LINUX_MODULE=$3
COMPARE=$4
FACTORY_CONTENT=$5

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }

module="$WIN_BUILD/Veltora_artefacts/Release/VST3/Veltora.vst3/Contents/x86_64-win/Veltora.vst3"
harness="$WIN_BUILD/tools/host/veltora_host.exe"
[ -f "$module" ] || fail "no Windows module at $module (run tools/windows/build-windows.sh)"
[ -f "$harness" ] || fail "no Windows host harness at $harness (run tools/windows/build-windows.sh)"
[ -d "$FACTORY_CONTENT/Factory Presets" ] || fail "no factory content at $FACTORY_CONTENT"

work="$WIN_BUILD/wine-test"
rm -rf "$work"
mkdir -p "$work"

# ---- the module's file: PE32+, entry points, dependencies -----------------------------------------
step "module file"
objdump=x86_64-w64-mingw32-objdump
headers=$("$objdump" -p "$module")
grep -q "file format pei-x86-64" <<< "$headers" || fail "not a 64-bit PE file"
for entry in GetPluginFactory InitDll ExitDll; do
    grep -Eq "[[:space:]]$entry\$" <<< "$headers" || fail "the module does not export $entry"
done
# Windows' own DLLs only: a MinGW runtime or library DLL here would be missing on a user's machine.
system_dlls=(kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll comdlg32.dll
             shlwapi.dll wininet.dll ws2_32.dll wsock32.dll version.dll imm32.dll winmm.dll rpcrt4.dll dxgi.dll
             msvcrt.dll comctl32.dll opengl32.dll setupapi.dll crypt32.dll dwmapi.dll uxtheme.dll)
while read -r dll; do
    lower=$(tr '[:upper:]' '[:lower:]' <<< "$dll")
    case "$lower" in api-ms-win-*) continue ;; esac
    [[ " ${system_dlls[*]} " == *" $lower "* ]] || fail "the module needs $dll, which is not part of Windows"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$headers")
echo "$(stat -c %s "$module") bytes; imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$headers" | sort -u | tr '\n' ' ')"

# ---- Wine: a private prefix in the build folder, no display, no Mono/Gecko downloads --------------
export WINEPREFIX="$WIN_BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
# Wine registers every font the build machine has installed (through fontconfig) and then chooses
# among them by family name, so an installed League Spartan would win over the same family the
# editor loads from its archive. A user's Windows has only its own fonts: Wine sees none of the
# machine's (Wine's own still load). A prefix made before it was set up so is made again.
fonts_conf="$work/fonts.conf"
cat > "$fonts_conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$work/fontconfig-cache</cachedir></fontconfig>
EOF
export FONTCONFIG_FILE="$fonts_conf"
if [ -f "$WINEPREFIX/system.reg" ] && [ ! -f "$WINEPREFIX/.without-machine-fonts" ]; then
    step "making the Wine prefix again, without the machine's fonts"
    wineserver -k > /dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "creating the Wine prefix"
    wine wineboot -i > "$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "wineboot failed"; }
    wineserver -w
    touch "$WINEPREFIX/.without-machine-fonts"
fi
trap 'wineserver -k > /dev/null 2>&1 || true' EXIT

winpath() { winepath -w "$1" 2>/dev/null; }
win() { wine "$harness" "$@"; }
wmodule=$(winpath "$module")

# ---- the product folders of both modules, set up here: empty, or given the same content -----------
linux_home="$work/linux-home"
linux_product="$linux_home/.local/share/Dunmarrow/Veltora"
windows_product="$WINEPREFIX/drive_c/ProgramData/Dunmarrow/Veltora"
product_folders() { # product_folders [content-folder]
    rm -rf "$linux_home" "$(dirname "$windows_product")"
    mkdir -p "$linux_home"
    if [ $# -eq 1 ]; then
        mkdir -p "$linux_product" "$windows_product"
        cp -R "$1/." "$linux_product/"
        cp -R "$1/." "$windows_product/"
    fi
}
linux() { HOME="$linux_home" env -u FONTCONFIG_FILE "$LINUX_HARNESS" "$@"; }
# render <name> [harness options]: the phrase through both modules into <name>-windows.wav and
# <name>-linux.wav, which must agree within RENDER_TOLERANCE
render() {
    local name=$1
    shift
    win render "$wmodule" --rate 48000 "$@" --out "$(winpath "$work/$name-windows.wav")" > "$work/$name-windows.txt" 2>&1 ||
        { cat "$work/$name-windows.txt"; fail "rendering ($name) under Wine failed"; }
    linux render "$LINUX_MODULE" --rate 48000 "$@" --out "$work/$name-linux.wav" > "$work/$name-linux.txt" 2>&1 ||
        { cat "$work/$name-linux.txt"; fail "rendering ($name) with the Linux module failed"; }
    "$COMPARE" "$work/$name-linux.wav" "$work/$name-windows.wav" --block-energy "$RENDER_TOLERANCE" ||
        fail "the Windows rendering ($name) differs from the Linux rendering"
}
product_folders

# ---- loads: 80 parameters, one stereo output, MIDI in ---------------------------------------------
step "info"
win info "$wmodule" > "$work/info.txt" 2>&1 || { cat "$work/info.txt"; fail "the harness could not load the module"; }
tr -d '\r' < "$work/info.txt" > "$work/info-windows.txt"
head -n 9 "$work/info-windows.txt"
grep -qx 'parameters: [0-9]* in all, 80 of the plug-in.s own' "$work/info-windows.txt" ||
    fail "the module does not show the product's 80 parameters"
grep -qx 'midi input: yes' "$work/info-windows.txt" || fail "the module takes no MIDI"
grep -qx 'output bus 0: "Output" Stereo' "$work/info-windows.txt" || fail "no stereo output bus \"Output\""
! grep -q '^input bus' "$work/info-windows.txt" || fail "the module has an input bus"
# Everything a host sees (names, categories, buses, every parameter's identifier, name and default)
# is the same as the Linux module shows.
linux info "$LINUX_MODULE" > "$work/info-linux.txt" 2>&1 || { cat "$work/info-linux.txt"; fail "the Linux harness failed"; }
diff -u "$work/info-linux.txt" "$work/info-windows.txt" || fail "the Windows module shows a host something else than the Linux module"

# ---- plays notes with finite output, and the same rendering as the Linux module -------------------
step "render"
render default --block 512
# a host that sends longer blocks than it announced: processed in parts, the same in both modules
step "render, blocks longer than announced"
render long-blocks --block 4096 --announce 64

# ---- the same with the factory content installed: both modules play the installed default patch ----
step "render with the factory content installed"
product_folders "$FACTORY_CONTENT"
render factory --block 512
# the installed patch is not the compiled-in state, so this really played what the folder holds
! "$COMPARE" "$work/factory-linux.wav" "$work/default-linux.wav" --block-energy "$RENDER_TOLERANCE" > /dev/null 2>&1 ||
    fail "the installed default patch renders as the compiled-in state: the product folder was not read"
product_folders

# ---- state: save, restore into a second instance, save again: identical bytes ---------------------
step "state round trip"
win roundtrip "$wmodule" > "$work/roundtrip.txt" 2>&1 || { cat "$work/roundtrip.txt"; fail "state round trip failed"; }
tr -d '\r' < "$work/roundtrip.txt"

wineserver -w

# ---- the editor: opened as a host opens it, in a window on an X server of the test's own ----------
# The harness makes the plug-in's view through the VST3 interfaces, attaches it to a real window and
# reads the window's pixels into editor-windows.png, which must be the editor's 1024 x 464 and not
# blank. The product folder holds the built asset archive (VELTORA_ASSET_ARCHIVE, by default the
# Linux build's), so the editor draws its real artwork.
step "editor"
archive=${VELTORA_ASSET_ARCHIVE:-$(cd "$(dirname "$LINUX_HARNESS")/../.." && pwd)/Assets.dma}
[ -f "$archive" ] || fail "no asset archive at $archive (set VELTORA_ASSET_ARCHIVE)"
product_folders
mkdir -p "$windows_product/appdata"
cp "$archive" "$windows_product/appdata/Assets.dma"
picture="$work/editor-windows.png"
wpicture=$(winpath "$picture")
wineserver -w
# Wine and its server end inside xvfb-run, so nothing of Wine outlives that display
xvfb-run -a -n $((100 + $$ % 400)) -s "-screen 0 1280x1024x24" bash -c 'wine "$0" editor "$1" --out "$2"; rc=$?; wineserver -w; exit $rc' \
    "$harness" "$wmodule" "$wpicture" > "$work/editor.txt" 2>&1 ||
    { cat "$work/editor.txt"; fail "the Windows harness could not open the editor under Wine"; }
tr -d '\r' < "$work/editor.txt"
bash "$(dirname "$0")/../host/check-editor-picture.sh" "$LINUX_HARNESS" "$picture" ||
    fail "the Windows module's editor did not draw under Wine (picture: $picture)"

echo "PASS: the Windows module loads, plays, restores its state and renders as the Linux module does"
