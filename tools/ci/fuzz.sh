#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and runs each for a bounded
# time: fuzz.sh [build-dir] [seconds per target, default 60]. A crashing input is left in
# <build-dir>/crashes/<target>/; copy it into tests/fuzzcorpus/ so the unit tests replay it for good.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${2:-60}"
jobs="${VELTORA_FUZZ_JOBS:-$(nproc)}"
export CCACHE_BASEDIR="$root" CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# the build runs instrumented generator tools; JUCE's singletons outlive their leak check
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"

start=$(date +%s)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELTORA_FUZZ=ON -DVELTORA_BUILD_TESTS=OFF -DVELTORA_BUILD_BENCH=OFF
targets=(veltora_fuzz_LoadState veltora_fuzz_PatchReader veltora_fuzz_ModelReader)
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
echo "fuzz: build took $(( $(date +%s) - start )) s"

status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  # the kept regression inputs seed every target
  seeds=("$root/tests/fuzzcorpus")
  echo "fuzz: running $target for $seconds s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
         -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}" 2>"$build/$target.log"; then
    echo "fuzz: $target failed; input kept in $crashes, log in $build/$target.log" >&2
    tail -40 "$build/$target.log" >&2
    status=1
  fi
done
exit $status
