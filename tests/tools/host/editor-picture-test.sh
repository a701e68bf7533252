#!/usr/bin/env bash
# The built plug-in's editor, opened by the harness as a host opens it (the plug-in's own view in a
# native window on an X server of the test's own), comes out at 1024 x 464 and is not blank.
# Runs with a home folder of its own (with-temporary-home.sh): the product folder there holds only
# the built asset archive, so the editor shows its real artwork and nothing a user installed.
#   editor-picture-test.sh <harness> <Veltora.vst3> <Assets.dma> <picture.png>
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 <harness> <Veltora.vst3> <Assets.dma> <picture.png>" >&2; exit 2; }
harness=$1 bundle=$2 archive=$3 picture=$4
here=$(cd "$(dirname "$0")" && pwd)
tools=$(cd "$here/../../../tools/host" && pwd)

appdata="$HOME/.local/share/Dunmarrow/Veltora/appdata"
mkdir -p "$appdata" "$(dirname "$picture")"
cp "$archive" "$appdata/Assets.dma"
rm -f "$picture"
# a screen larger than the editor, so the whole window can be read; -a finds a free display number,
# starting from one of our own so that tests running side by side rarely race for the same
xvfb-run -a -n $((100 + $$ % 400)) -s "-screen 0 1280x1024x24" "$harness" editor "$bundle" --out "$picture"
bash "$tools/check-editor-picture.sh" "$harness" "$picture"
