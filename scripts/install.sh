#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 and LV2 bundles and the VST3 presets where Linux hosts
# look for them and the renderer into ~/.local/bin, then renders the spoken-word demo through
# the installed VST3 bundle and prints the loudness table and where the files are.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# Only what is installed and run: the test suite is the test command's to build.
bash scripts/build.sh -DTORVO_JUCE_CHECKS=OFF -- Torvo_VST3 Torvo_VST3_Presets Torvo_LV2 torvo-render

bundle="$HOME/.vst3/Torvo-One.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$bundle"
cp -r build/Torvo_artefacts/Release/VST3/Torvo-One.vst3 "$bundle"
echo "Installed $bundle"

# The factory presets where VST3 hosts look for a vendor's presets, beside those the user
# saved there.
presets="$HOME/.vst3/presets/BrindlePlugins/Torvo-One"
mkdir -p "$presets"
cp "build/Torvo_artefacts/Release/VST3 Presets/"*.vstpreset "$presets"
echo "Installed the VST3 presets into $presets"

lv2_bundle="$HOME/.lv2/Torvo-One.lv2"
mkdir -p "$HOME/.lv2"
rm -rf "$lv2_bundle"
cp -r build/Torvo_artefacts/Release/LV2/Torvo-One.lv2 "$lv2_bundle"
echo "Installed $lv2_bundle"

renderer="$HOME/.local/bin/torvo-render"
install -D -m 755 build/tools/torvo-render/torvo-render "$renderer"
echo "Installed $renderer"

case ":$PATH:" in
  *":$HOME/.local/bin:"*) ;;
  *) echo "Note: $HOME/.local/bin is not on your PATH yet (most desktops add it at the next login)."
     echo "Until then run $renderer, or first: export PATH=\"\$HOME/.local/bin:\$PATH\"" ;;
esac

echo "Rendering the spoken-word demo through $bundle"
# The build tree's demo folder is this script's own: each run starts it afresh.
rm -rf "$PWD/build/demo"
"$renderer" --bundle "$bundle" --demo-dir "$PWD/build/demo"
