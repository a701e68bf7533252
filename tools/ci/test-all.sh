#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build"
"$root/tools/ci/install-deps.sh"
"$root/tools/ci/build.sh" "$build" -DVELTORA_BUILD_TESTS=ON -DVELTORA_BUILD_BENCH=ON
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"

# the instrumented build runs in CI (a minute per fuzz target; VELTORA_SANITIZE_TESTS=1 adds the unit
# tests under the sanitizers); locally only when asked, as it is a second build
if [ "${CI:-}" = "true" ] && [ "${VELTORA_SKIP_FUZZ:-}" != "1" ] || [ "${VELTORA_FUZZ:-}" = "1" ]; then
  "$root/tools/ci/install-deps.sh" "$root/tools/ci/packages-instrumented.txt"
  "$root/tools/ci/fuzz.sh" "$root/build-fuzz" "${VELTORA_FUZZ_SECONDS:-60}"
fi
