#!/usr/bin/env bash
# A host that sends blocks longer than the maximum it announced: the built plug-in processes them in
# parts of the announced size, so 4096-sample blocks announced as 64 render the phrase exactly as
# 64-sample blocks do. Each rendering runs in a process of its own (the voices' random source runs on
# from one rendering to the next within a process).
#   long-blocks-test.sh <harness> <Veltora.vst3> <wav-compare> <work-dir>
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 <harness> <Veltora.vst3> <wav-compare> <work-dir>" >&2; exit 2; }
harness=$1 bundle=$2 compare=$3 work=$4
mkdir -p "$work"
"$harness" render "$bundle" --block 64 --tail 0.5 --out "$work/blocks-64.wav" > "$work/blocks-64.txt"
"$harness" render "$bundle" --block 4096 --announce 64 --tail 0.5 --out "$work/blocks-4096.wav" > "$work/blocks-4096.txt"
"$compare" "$work/blocks-4096.wav" "$work/blocks-64.wav" 0
