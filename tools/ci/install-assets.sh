#!/usr/bin/env bash
# Installs the built asset archive as appdata/Assets.dma in the product folder:
# install-assets.sh <build-dir>. The product folder is Dunmarrow/Veltora under the platform's
# application-data root (on Linux ~/.local/share, as the plug-in looks there).
set -euo pipefail
build="${1:?usage: install-assets.sh <build-dir>}"
archive="$build/Assets.dma"
[ -f "$archive" ] || { echo "install-assets: $archive is missing" >&2; exit 1; }
target="${HOME}/.local/share/Dunmarrow/Veltora/appdata"
mkdir -p "$target"
cp "$archive" "$target/Assets.dma.tmp"
mv "$target/Assets.dma.tmp" "$target/Assets.dma"
echo "Installed $target/Assets.dma"
