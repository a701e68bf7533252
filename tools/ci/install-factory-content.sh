#!/usr/bin/env bash
# Installs the built factory content ("Factory Presets", "Factory Models") into the product folder:
# install-factory-content.sh <build-dir>. Each folder is staged beside its target and swapped in, so
# an interrupted install never leaves a half-written folder in place.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?usage: install-factory-content.sh <build-dir>}"
content="$build/FactoryContent"
[ -d "$content/Factory Presets" ] && [ -d "$content/Factory Models" ] \
  || { echo "install-factory-content: $content is missing or incomplete" >&2; exit 1; }
product="${HOME}/.local/share/Dunmarrow/Veltora"
for folder in "Factory Presets" "Factory Models"; do
  "$here/replace-folder.sh" "$content/$folder" "$product/$folder"
done
echo "Installed the factory content into $product"
