#!/usr/bin/env bash
# Installs the built Linux module into the user's VST3 folder, where hosts look for plug-ins:
# install-vst3.sh <build-dir>. An older Veltora.vst3 there is replaced as a whole.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: install-vst3.sh <build-dir>}" && pwd)"
# the Windows module's build folder (build/windows) holds a Veltora.vst3 too: not this one
bundle=$(find "$build" -path "$build/windows" -prune -o -path '*/VST3/Veltora.vst3' -prune -print 2>/dev/null | head -n 1)
[ -n "$bundle" ] || { echo "install-vst3: no Veltora.vst3 under $build" >&2; exit 1; }
target="${HOME}/.vst3/Veltora.vst3"
"$here/replace-folder.sh" "$bundle" "$target"
echo "Installed the Linux module as $target"
