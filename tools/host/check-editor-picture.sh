#!/usr/bin/env bash
# Judges a picture of the plug-in's editor that the harness took (veltora_host editor): it must be
# the window's 1024 x 464 and not blank. A window that never painted is one flat colour (the host's
# black); the editor's plates are dark but drawn in many shades, with artwork and text on them.
#   check-editor-picture.sh <harness> <picture.png>
# The harness reads the picture (veltora_host picture); any harness of this build will do, also the
# Linux one for a picture taken under Wine.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <harness> <picture.png>" >&2; exit 2; }
harness=$1 picture=$2
MIN_COLOURS=200      # distinct colours
MAX_COMMONEST=60     # per cent of the picture in its commonest colour

fail() { echo "FAIL: the editor's picture $picture $*" >&2; exit 1; }
[ -s "$picture" ] || fail "was not written"
facts=$("$harness" picture "$picture" | tr -d '\r') || fail "cannot be read"
echo "$facts"
size=$(sed -n 's/^size: //p' <<< "$facts")
colours=$(sed -n 's/^colours: //p' <<< "$facts")
commonest=$(sed -n 's/^commonest: [0-9a-f]* \([0-9]*\)\..*%$/\1/p' <<< "$facts")
[ "$size" = "1024 x 464" ] || fail "is $size, not the editor's 1024 x 464"
[ -n "$colours" ] && [ "$colours" -ge "$MIN_COLOURS" ] ||
    fail "is blank: $colours colours (a painted editor has at least $MIN_COLOURS)"
[ -n "$commonest" ] && [ "$commonest" -lt "$MAX_COMMONEST" ] ||
    fail "is blank: one colour covers $commonest% of it (a painted editor: under $MAX_COMMONEST%)"
echo "the editor's picture: $size, $colours colours"
