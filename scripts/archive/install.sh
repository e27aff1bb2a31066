#!/bin/sh
# Installs Torvo-One from this folder for the current user, where Linux hosts look:
#   ~/.vst3/Torvo-One.vst3, ~/.lv2/Torvo-One.lv2 and ~/.local/bin/torvo-render
set -eu
here=$(cd "$(dirname "$0")" && pwd)

for bundle in .vst3/Torvo-One.vst3 .lv2/Torvo-One.lv2; do
  target="$HOME/$bundle"
  mkdir -p "$(dirname "$target")"
  rm -rf "$target"
  cp -R "$here/$(basename "$bundle")" "$target"
  echo "Installed $target"
done

mkdir -p "$HOME/.local/bin"
cp "$here/torvo-render" "$HOME/.local/bin/torvo-render"
chmod 755 "$HOME/.local/bin/torvo-render"
echo "Installed $HOME/.local/bin/torvo-render"
