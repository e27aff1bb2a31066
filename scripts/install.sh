#!/usr/bin/env bash
# Builds the plug-in and installs the bundle where Linux VST3 hosts look for it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh

target="$HOME/.vst3/Torvo-One.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$target"
cp -r build/Torvo_artefacts/Release/VST3/Torvo-One.vst3 "$target"
echo "Installed $target"
