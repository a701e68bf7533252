#!/usr/bin/env bash
# Configures and builds the Linux tree in Release: build.sh <build-dir> [extra cmake args]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"; shift || true
export CCACHE_BASEDIR="$root" CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The Windows module is built and tested too (cross-built, run under Wine); VELTORA_SKIP_WINDOWS=1
# skips it on a developer's machine, never in CI.
windows=ON
if [ "${VELTORA_SKIP_WINDOWS:-0}" = 1 ] && [ "${CI:-}" != true ]; then windows=OFF; fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTORA_WINDOWS=$windows "$@"
cmake --build "$build" --parallel "$(nproc)"
