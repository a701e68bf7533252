#!/usr/bin/env bash
# The main job: install what is missing, build in Release, install the plug-in with its product
# folder for the user (the Linux module into ~/.vst3), and render a short phrase of notes from the
# default sound model through the built Veltora.vst3 (hosted as a DAW hosts it) into a WAV file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build"
"$root/tools/ci/install-deps.sh"
"$root/tools/ci/build.sh" "$build" -DVELTORA_BUILD_TESTS=OFF -DVELTORA_BUILD_BENCH=OFF
"$root/tools/ci/install-assets.sh" "$build"
"$root/tools/ci/install-factory-content.sh" "$build"
"$root/tools/ci/install-vst3.sh" "$build"
"$root/tools/render-main-job.sh" "$build" "$build/veltora-phrase.wav"
if [ -d "$build/windows/Veltora_artefacts/Release/VST3/Veltora.vst3" ]; then
  echo "Windows module (copy the folder into a Windows machine's VST3 folder):"
  echo "$build/windows/Veltora_artefacts/Release/VST3/Veltora.vst3"
fi
