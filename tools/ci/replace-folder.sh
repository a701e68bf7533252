#!/usr/bin/env bash
# Replaces a folder with a copy of another: replace-folder.sh <source-folder> <target-folder>.
# The copy is staged beside the target and swapped in, so an interrupted run never leaves a
# half-written folder in place; an older target goes entirely, with files the source no longer has.
set -euo pipefail
source="${1:?usage: replace-folder.sh <source-folder> <target-folder>}"
target="${2:?usage: replace-folder.sh <source-folder> <target-folder>}"
[ -d "$source" ] || { echo "replace-folder: $source is not a folder" >&2; exit 1; }
mkdir -p "$(dirname "$target")"
rm -rf "$target.new" "$target.old"
cp -R "$source" "$target.new"
[ ! -e "$target" ] || mv "$target" "$target.old"
mv "$target.new" "$target"
rm -rf "$target.old"
