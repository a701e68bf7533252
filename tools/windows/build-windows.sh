#!/usr/bin/env bash
# Cross-builds the 64-bit Windows Veltora.vst3 and the Windows host harness with MinGW-w64.
#
#   tools/windows/build-windows.sh <linux-build-dir> <windows-build-dir> [--unit-tests]
#
# The Linux build dir must already hold the build tools (it is the native build whose
# VeltoraHostTools.cmake the cross build imports). Installs the MinGW, Wine and source-package tools
# that are missing, builds static libpng and libjpeg from Debian's source packages inside the
# Windows build dir (a private apt configuration there: the system's sources stay unchanged), then
# configures and builds the module and the harness, and with --unit-tests the Windows unit tests
# (tests/WindowsTests.cmake). VELTORA_JOBS sets the parallel jobs (default: all cores). Safe to run
# again: finished steps are skipped.
set -euo pipefail

unit_tests=OFF
if [ $# -eq 3 ] && [ "$3" = "--unit-tests" ]; then
    unit_tests=ON
elif [ $# -ne 2 ]; then
    echo "usage: $0 <linux-build-dir> <windows-build-dir> [--unit-tests]" >&2
    exit 2
fi

SRC=$(cd "$(dirname "$0")/../.." && pwd)
LINUX_BUILD=$(cd "$1" && pwd)
mkdir -p "$2"
WIN_BUILD=$(cd "$2" && pwd)
JOBS=${VELTORA_JOBS:-$(nproc)}
TOOLCHAIN="$SRC/cmake/MinGW-w64-x86_64.cmake"
DEPS="$WIN_BUILD/deps"
PREFIX="$DEPS/install"
export DEBIAN_FRONTEND=noninteractive

say() { echo "[windows] $*"; }
fail() { echo "[windows] error: $*" >&2; exit 1; }

# ---- 1. packages ----------------------------------------------------------------------------------
missing=()
packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine dpkg-dev cmake ninja-build)
[ "$unit_tests" = OFF ] || packages+=(googletest)   # GoogleTest's sources, built here with MinGW
for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    [ "$(id -u)" -eq 0 ] || fail "installing packages needs root: apt-get install ${missing[*]}"
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
JUCE_DIR=$(dirname "$(dpkg -L juce-modules-source 2>/dev/null | grep '/JUCEConfig.cmake$' | head -n 1)")
[ -f "$JUCE_DIR/JUCEConfig.cmake" ] || fail "Debian's JUCE CMake package (juce-modules-source) is not installed"

# ---- 2. static libpng and libjpeg from Debian's source packages -----------------------------------
if [ ! -f "$PREFIX/.complete" ]; then
    started=$(date +%s)
    rm -rf "$DEPS"
    mkdir -p "$DEPS/apt/lists/partial" "$DEPS/apt/cache/archives/partial" "$DEPS/apt/sources.list.d" "$DEPS/src"

    # The machine's own archives, as source entries, in a private configuration.
    : > "$DEPS/apt/sources.list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$DEPS/apt/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$DEPS/apt/sources.list.d/$(basename "$f")"
    done
    apt_opts=(-o "Dir::Etc::SourceList=$DEPS/apt/sources.list"
              -o "Dir::Etc::SourceParts=$DEPS/apt/sources.list.d"
              -o "Dir::State::Lists=$DEPS/apt/lists"
              -o "Dir::Cache=$DEPS/apt/cache"
              -o "APT::Sandbox::User=root")
    say "fetching the libpng and libjpeg source packages"
    apt-get "${apt_opts[@]}" update -qq
    # Newest version first; a mirror can list a version whose files it does not (yet) serve.
    for pkg in libpng1.6 libjpeg-turbo; do
        fetched=0
        for version in $(apt-cache "${apt_opts[@]}" madison "$pkg" | awk -F'|' '/Sources/ { gsub(/ /, "", $2); print $2 }'); do
            if (cd "$DEPS/src" && apt-get "${apt_opts[@]}" source -qq "$pkg=$version" > "$DEPS/source-$pkg.log" 2>&1); then
                fetched=1
                break
            fi
            say "$pkg $version could not be fetched, trying an older version"
        done
        [ $fetched -eq 1 ] || { cat "$DEPS/source-$pkg.log"; fail "no source package of $pkg could be fetched"; }
    done

    png_src=$(find "$DEPS/src" -maxdepth 1 -mindepth 1 -type d -name 'libpng*' | head -n 1)
    jpeg_src=$(find "$DEPS/src" -maxdepth 1 -mindepth 1 -type d -name 'libjpeg-turbo*' | head -n 1)
    [ -n "$png_src" ] && [ -n "$jpeg_src" ] || fail "the source packages did not unpack"

    common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
    say "building libjpeg"
    cmake -S "$jpeg_src" -B "$DEPS/build-jpeg" "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
          -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -Wno-dev > "$DEPS/jpeg-configure.log"
    cmake --build "$DEPS/build-jpeg" -j "$JOBS" --target install > "$DEPS/jpeg-build.log"
    say "building libpng"
    cmake -S "$png_src" -B "$DEPS/build-png" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
          -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF > "$DEPS/png-configure.log"
    cmake --build "$DEPS/build-png" -j "$JOBS" --target install > "$DEPS/png-build.log"

    # JUCE's loader defines JPEG_INTERNALS, which needs jpegint.h beside the public headers. It also
    # includes jpeglib.h inside a namespace, where the global `boolean` of MinGW's rpcndr.h makes
    # libjpeg skip its own typedef: make that typedef unconditional (same type, unsigned char).
    cp "$jpeg_src/jpegint.h" "$PREFIX/include/"
    cat >> "$PREFIX/include/jconfig.h" <<'EOF'

/* added for the Windows build: always declare boolean, also where rpcndr.h declared it globally */
#ifndef VELTORA_JPEG_BOOLEAN
#define VELTORA_JPEG_BOOLEAN
typedef unsigned char boolean;
#define HAVE_BOOLEAN
#endif
EOF
    touch "$PREFIX/.complete"
    say "libpng and libjpeg built in $(( $(date +%s) - started )) s"
fi

# ---- 3. the module and the harness ----------------------------------------------------------------
[ -f "$LINUX_BUILD/VeltoraHostTools.cmake" ] ||
    fail "$LINUX_BUILD/VeltoraHostTools.cmake is missing: configure and build the Linux tree first"
started=$(date +%s)
cmake -S "$SRC" -B "$WIN_BUILD" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
      -DCMAKE_BUILD_TYPE=Release \
      -DJUCE_DIR="$JUCE_DIR" \
      -DVELTORA_HOST_TOOLS="$LINUX_BUILD/VeltoraHostTools.cmake" \
      -DVELTORA_WINDOWS_DEPS="$PREFIX" \
      -DVELTORA_BUILD_TESTS=OFF -DVELTORA_BUILD_BENCH=OFF \
      -DVELTORA_WINDOWS_UNIT_TESTS=$unit_tests > "$WIN_BUILD/configure.log" ||
    { cat "$WIN_BUILD/configure.log"; fail "configuring the Windows build failed"; }

# the configuration names what the Windows build delivers: the module and the host harness, and
# with --unit-tests the test program
ninja -C "$WIN_BUILD" -j "$JOBS" veltora_cross_deliverables

module="$WIN_BUILD/Veltora_artefacts/Release/VST3/Veltora.vst3/Contents/x86_64-win/Veltora.vst3"
harness="$WIN_BUILD/tools/host/veltora_host.exe"
[ -f "$module" ] || fail "the build produced no $module"
[ -f "$harness" ] || fail "the build produced no $harness"
[ "$unit_tests" = OFF ] || [ -f "$WIN_BUILD/veltora_windows_tests.exe" ] || fail "the build produced no unit tests"
say "built the module and the harness in $(( $(date +%s) - started )) s; module: $module ($(stat -c %s "$module") bytes)"
