#!/bin/sh
# Installs Torvo-One from this folder for the current user, where Linux hosts look:
#   ~/.vst3/Torvo-One.vst3, ~/.lv2/Torvo-One.lv2, ~/.local/bin/torvo-render and the factory
#   presets into ~/.vst3/presets/BrindlePlugins/Torvo-One, where the user's own presets stay
# With --uninstall, removes exactly those and nothing else (preset folders left empty go too).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
presets="$HOME/.vst3/presets/BrindlePlugins/Torvo-One"
case "${1:-}" in
  ""|--uninstall) ;;
  *) echo "usage: sh install.sh [--uninstall]" >&2; exit 2 ;;
esac

if [ "${1:-}" = --uninstall ]; then
  for target in "$HOME/.vst3/Torvo-One.vst3" "$HOME/.lv2/Torvo-One.lv2" "$HOME/.local/bin/torvo-render"; do
    if [ -e "$target" ] || [ -L "$target" ]; then
      rm -rf "$target"
      echo "Removed $target"
    fi
  done
  removed=0
  for preset in "$here/VST3 Presets/"*.vstpreset; do
    installed="$presets/$(basename "$preset")"
    # Only what the install put there: a preset of the user's own saved under a factory
    # name stays.
    if [ -f "$installed" ] && cmp -s "$preset" "$installed"; then
      rm -f "$installed"
      removed=$((removed + 1))
    fi
  done
  if [ "$removed" -gt 0 ]; then
    echo "Removed $removed factory presets from $presets"
  fi
  rmdir "$presets" "$(dirname "$presets")" "$HOME/.vst3/presets" 2>/dev/null || true
  exit 0
fi

for bundle in .vst3/Torvo-One.vst3 .lv2/Torvo-One.lv2; do
  target="$HOME/$bundle"
  mkdir -p "$(dirname "$target")"
  rm -rf "$target"
  cp -R "$here/$(basename "$bundle")" "$target"
  echo "Installed $target"
done

mkdir -p "$presets"
cp "$here/VST3 Presets/"*.vstpreset "$presets"
echo "Installed the factory presets into $presets"

mkdir -p "$HOME/.local/bin"
cp "$here/torvo-render" "$HOME/.local/bin/torvo-render"
chmod 755 "$HOME/.local/bin/torvo-render"
echo "Installed $HOME/.local/bin/torvo-render"

case ":$PATH:" in
  *":$HOME/.local/bin:"*) ;;
  *) echo "Note: $HOME/.local/bin is not on your PATH yet (most desktops add it at the next login)."
     echo "Until then run $HOME/.local/bin/torvo-render, or first: export PATH=\"\$HOME/.local/bin:\$PATH\"" ;;
esac
