#!/usr/bin/env bash
# The main job's installation of the Linux module: install-vst3-test.sh <build-dir>. In a home folder
# of its own that holds an older Veltora.vst3 with a file the build no longer makes, the install
# leaves exactly the built bundle in ~/.vst3, nothing staged beside it, and names where it went.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$(cd "${1:?usage: install-vst3-test.sh <build-dir>}" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

home=$(mktemp -d "${TMPDIR:-/tmp}/veltora-install-test.XXXXXX")
trap 'rm -rf "$home"' EXIT
bundle=$(find "$build" -path "$build/windows" -prune -o -path '*/VST3/Veltora.vst3' -prune -print | head -n 1)
[ -n "$bundle" ] || fail "no Veltora.vst3 under $build"

mkdir -p "$home/.vst3/Veltora.vst3/Contents"
echo "an older build" > "$home/.vst3/Veltora.vst3/Contents/stale.txt"

output=$(HOME="$home" bash "$root/tools/ci/install-vst3.sh" "$build") || fail "the install failed: $output"
target="$home/.vst3/Veltora.vst3"
grep -qF "$target" <<< "$output" || fail "the install does not say where it put the module: $output"
diff -r "$bundle" "$target" || fail "the installed bundle differs from the built one"
[ "$(ls -A "$home/.vst3")" = "Veltora.vst3" ] || fail "left beside the module: $(ls -A "$home/.vst3")"
echo "PASS: $output"
