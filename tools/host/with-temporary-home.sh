#!/usr/bin/env bash
# Runs a command with HOME set to a new, empty folder that is removed afterwards:
#   with-temporary-home.sh <command> [arguments...]
# A hosted Linux module finds its product folder under the home folder
# (~/.local/share/Dunmarrow/Veltora) and plays the installed default patch from it. Host-level tests
# run through this, so that what a user installed never changes their result.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 <command> [arguments...]" >&2; exit 2; }
home=$(mktemp -d "${TMPDIR:-/tmp}/veltora-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
HOME="$home" "$@"
