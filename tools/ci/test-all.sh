#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build"
"$root/tools/ci/install-deps.sh"
"$root/tools/ci/build.sh" "$build"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"
