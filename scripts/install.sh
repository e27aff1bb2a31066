#!/usr/bin/env bash
# Builds the plug-in, installs the bundle where Linux VST3 hosts look for it and the
# renderer into ~/.local/bin, then renders the spoken-word demo through the installed
# bundle and prints the loudness table and where the files are.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# Only what is installed and run: the test suite is the test command's to build.
bash scripts/build.sh -DTORVO_JUCE_CHECKS=OFF -- Torvo_VST3 torvo-render

bundle="$HOME/.vst3/Torvo-One.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$bundle"
cp -r build/Torvo_artefacts/Release/VST3/Torvo-One.vst3 "$bundle"
echo "Installed $bundle"

renderer="$HOME/.local/bin/torvo-render"
install -D -m 755 build/tools/torvo-render/torvo-render "$renderer"
echo "Installed $renderer"

echo "Rendering the spoken-word demo through $bundle"
"$renderer" --bundle "$bundle" --demo-dir "$PWD/build/demo"
