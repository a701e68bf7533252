#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, instrumented with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own, and runs each for a bounded time:
#   fuzz.sh [build-dir] [seconds per target, default 60]
# VELTORA_SANITIZE_TESTS=1 also builds the unit tests there (on the same instrumented JUCE) and runs
# them first. By estimate that adds a quarter of an hour on two cores, more than the CI run can spare
# within its time, so it is asked for rather than done by default. A crashing input is left in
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
sanitize_tests="${VELTORA_SANITIZE_TESTS:-0}"
tests=OFF
[ "$sanitize_tests" != 1 ] || tests=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELTORA_FUZZ=ON -DVELTORA_BUILD_TESTS=$tests -DVELTORA_BUILD_BENCH=OFF
targets=(veltora_fuzz_LoadState veltora_fuzz_PatchReader veltora_fuzz_ModelReader)
build_targets=("${targets[@]}")
[ "$sanitize_tests" != 1 ] || build_targets+=(veltora_tests)
cmake --build "$build" --parallel "$jobs" --target "${build_targets[@]}"
echo "fuzz: build took $(( $(date +%s) - start )) s"

status=0
if [ "$sanitize_tests" = 1 ]; then
  # the unit tests in one shard per job; undefined behaviour stops a test as a memory fault does
  start=$(date +%s)
  export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
  pids=()
  for ((shard = 0; shard < jobs; ++shard)); do
    GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard "$build/tests/veltora_tests" --gtest_brief=1 \
      > "$build/unit-tests-$shard.log" 2>&1 &
    pids+=($!)
  done
  for shard in "${!pids[@]}"; do
    if ! wait "${pids[$shard]}"; then
      echo "fuzz: the instrumented unit tests failed (shard $shard of $jobs); log in $build/unit-tests-$shard.log" >&2
      tail -60 "$build/unit-tests-$shard.log" >&2
      status=1
    fi
  done
  echo "fuzz: instrumented unit tests took $(( $(date +%s) - start )) s"
fi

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
