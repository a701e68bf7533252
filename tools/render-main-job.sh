#!/usr/bin/env bash
# Renders a short phrase of notes through the built Veltora.vst3, loaded as a host loads it, into a
# WAV file and prints the file's path.
#   tools/render-main-job.sh <build-dir> [out.wav]
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <build-dir> [out.wav]" >&2
    exit 2
fi

build=$(cd "$1" && pwd)
out=${2:-"$build/veltora-phrase.wav"}
host="$build/tools/host/veltora_host"
bundle=$(find "$build" -path '*/VST3/Veltora.vst3' -prune -print 2>/dev/null | head -n 1)

if [ ! -x "$host" ]; then
    echo "$0: no host harness at $host (build the target veltora_host)" >&2
    exit 1
fi
if [ -z "$bundle" ]; then
    echo "$0: no Veltora.vst3 under $build (build the target Veltora_VST3)" >&2
    exit 1
fi

log=$("$host" render "$bundle" --rate 48000 --block 512 --out "$out") || {
    echo "$log" >&2
    echo "$0: rendering failed" >&2
    exit 1
}
echo "$log" | sed '$d' >&2

peak=$(echo "$log" | sed -n 's/^peak: \([^ ]*\).*/\1/p')
if [ "$peak" = "0" ]; then
    echo "note: the rendered audio is silence (peak 0): the processor renders silence until the voice engine is built" >&2
fi

echo "$log" | tail -n 1
