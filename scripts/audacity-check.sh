#!/usr/bin/env bash
# Maintainer's check that Debian's Audacity runs the LV2 build, as a new user would: with a
# fresh home under Xvfb, Audacity scans the installed Torvo-One.lv2, then through its
# scripting module (mod-script-pipe) imports a WAV, applies the effect with its default
# settings and exports; the check compares the export with the input, and reads the
# plug-in's controls from the settings Audacity keeps for it. Audacity's scripting takes
# no values for an LV2 effect's controls, so the check then sets Makeup Gain to +12 dB in
# those settings, as Audacity's effect dialog saves them, applies the effect again and
# expects an export 12 dB louder. Not part of the test command: Audacity's first scan
# alone takes over half a minute.
#
#   bash scripts/audacity-check.sh [Torvo-One.lv2]    (default: the bundle of build/)
set -euo pipefail
cd "$(dirname "$0")/.."

bundle=$(realpath "${1:-build/Torvo_artefacts/Release/LV2/Torvo-One.lv2}")
[ -f "$bundle/manifest.ttl" ] || { echo "no LV2 bundle at $bundle (build first)" >&2; exit 1; }

missing=()
for p in audacity xvfb x11-utils sox; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
xvfb_pid=""
audacity_pid=""
stop_audacity() {
  if [ -n "$audacity_pid" ]; then
    kill "$audacity_pid" 2>/dev/null || true
    wait "$audacity_pid" 2>/dev/null || true
    audacity_pid=""
  fi
}
cleanup() {
  stop_audacity
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home"
mkdir -p "$HOME/.lv2" "$HOME/tmp"
cp -r "$bundle" "$HOME/.lv2/"

# The scripting module enabled, as Audacity itself records it (a changed modification time
# would make it ask again); the version keeps the welcome dialog away; a temporary folder of
# its own keeps other runs' projects out of this one.
module=/usr/lib/audacity/modules/mod-script-pipe.so
version=$(dpkg-query -W -f='${Version}' audacity | sed 's/+.*//; s/-.*//')
IFS=. read -r major minor micro <<< "$version"
config="$HOME/.config/audacity"
mkdir -p "$config"
write_config() {
  cat > "$config/audacity.cfg" <<EOF
[Version]
Major=$major
Minor=$minor
Micro=$micro
[GUI]
ShowSplashScreen=0
[Directories]
TempDir=$HOME/tmp
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
EOF
}

display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
sleep 1

# Starts Audacity and waits until its main window is up, when it answers scripts. The
# scripting module makes its pipes anew; a run before may have left them behind.
to_pipe="/tmp/audacity_script_pipe.to.$(id -u)"
from_pipe="/tmp/audacity_script_pipe.from.$(id -u)"
start_audacity() {
  rm -f "$to_pipe" "$from_pipe"
  audacity > "$work/audacity-$1.log" 2>&1 &
  audacity_pid=$!
  for _ in $(seq 1 120); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Audacity"' && return 0
    kill -0 "$audacity_pid" 2>/dev/null || { echo "Audacity stopped; see its log:" >&2; cat "$work/audacity-$1.log" >&2; exit 1; }
    sleep 1
  done
  echo "Audacity's main window did not appear" >&2
  exit 1
}

# First run: Audacity checks the new plug-in in a child process and registers it.
write_config
start_audacity scan
registry="$config/pluginregistry.cfg"
entry=""
for _ in $(seq 1 120); do
  entry=$(grep -A12 '^Path=https://brindleplugins.com/plugins/torvo-one$' "$registry" 2>/dev/null || true)
  grep -q '^Valid=' <<< "$entry" && break
  sleep 1
done
stop_audacity
if ! grep -q '^Valid=1' <<< "$entry" || ! grep -q '^Enabled=1' <<< "$entry"; then
  echo "FAIL: Audacity did not register Torvo-One as valid and enabled:" >&2
  echo "${entry:-(no entry in $registry)}" >&2
  exit 1
fi
echo "Audacity registered Torvo-One: Valid=1, Enabled=1"

# Starts Audacity with the script pipe open, imports the input, applies the effect with the
# settings Audacity has for it, exports to the given file and stops Audacity.
render_through_audacity() {
  write_config
  start_audacity "script-$(basename "$1" .wav)"
  for _ in $(seq 1 30); do [ -p "$to_pipe" ] && [ -p "$from_pipe" ] && break; sleep 1; done
  [ -p "$to_pipe" ] || { echo "FAIL: Audacity's scripting module made no pipe" >&2; exit 1; }
  # Opened for reading and writing, which does not wait for Audacity's end of the pipe.
  exec 3<> "$to_pipe"
  exec 4<> "$from_pipe"

  # Commands that arrive while Audacity is still setting up go unanswered: ask until it
  # answers, then let any late answers drain.
  local ready=""
  for _ in $(seq 1 40); do
    answer 'Help: Command="Help"' 3 > /dev/null && { ready=1; break; }
  done
  [ -n "$ready" ] || { echo "FAIL: Audacity does not answer its script pipe" >&2; exit 1; }
  while IFS= read -r -t 2 _ <&4; do :; done

  command "Import2: Filename=\"$input\""
  command "SelectAll:"
  command "Torvo-One:"
  command "Export2: Filename=\"$1\" NumChannels=2"
  stop_audacity
  exec 3>&- 4>&-
}

# Sends one command and reads its answer, which ends with an empty line; prints the answer
# and fails when none comes within the given seconds or it does not end well.
answer() {
  printf '%s\n' "$1" >&3
  local line text=""
  while IFS= read -r -t "$2" line <&4; do
    [ -z "$line" ] && [ -n "$text" ] && break
    text+="$line"$'\n'
  done
  printf '%s' "$text"
  grep -q 'BatchCommand finished: OK' <<< "$text"
}
command() {
  local text
  text=$(answer "$1" 120) || { echo "FAIL: $1" >&2; echo "${text:-(no answer)}" >&2; exit 1; }
}

input="$work/speech.wav"
output="$work/speech-torvo.wav"
# Quiet noise, which the leveller lifts with its default settings.
sox -n -r 48000 -c 2 -b 24 "$input" synth 8 pinknoise vol 0.05
render_through_audacity "$output"

in_samples=$(soxi -s "$input")
out_samples=$(soxi -s "$output")
difference=$(sox -m -v 1 "$input" -v -1 "$output" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
echo "Input: $in_samples samples; export: $out_samples samples; largest difference $difference"
[ "$in_samples" = "$out_samples" ] || { echo "FAIL: the export's length differs from the input's" >&2; exit 1; }
awk -v d="$difference" 'BEGIN { exit !(d > 0.001) }' || { echo "FAIL: the export is the input unchanged" >&2; exit 1; }

# The settings Audacity keeps for the stereo plug-in, in a section named by the base64 of
# its effect ID; they hold a value for each of the plug-in's controls.
settings="$config/pluginsettings.cfg"
section="pluginsettings/base64\\:$(printf 'Effect_LV2_BrindlePlugins_Torvo-One' | base64 | sed 's/=/\\=/g')/private/CurrentSettings"
parameters=$(grep -F -A1 "[$section]" "$settings" | grep '^Parameters=' || true)
echo "Audacity's settings for Torvo-One: ${parameters:-(none)}"
for control in Input_Gain Low_Gain Low_Threshold Comp_Threshold Comp_Ratio Comp_Attack Comp_Release Makeup_Gain Enabled; do
  grep -q "$control=" <<< "$parameters" || { echo "FAIL: Audacity shows no control $control" >&2; exit 1; }
done

louder="$work/speech-torvo-makeup-12.wav"
awk -v header="[$section]" '$0 == header { here = 1 } here && /^Parameters=/ { sub(/Makeup_Gain="0"/, "Makeup_Gain=\"12\""); here = 0 } { print }' \
  "$settings" > "$settings.new" && mv "$settings.new" "$settings"
grep -F -A1 "[$section]" "$settings" | grep -q 'Makeup_Gain="12"' || { echo "FAIL: could not set Makeup Gain in $settings" >&2; exit 1; }
render_through_audacity "$louder"
rms() { sox "$1" -n stat 2>&1 | awk '/RMS     amplitude/ { print $3 }'; }
gain=$(awk -v a="$(rms "$output")" -v b="$(rms "$louder")" 'BEGIN { printf "%.2f", 20 * log(b / a) / log(10) }')
echo "Makeup Gain +12 dB in Audacity's settings: the export is $gain dB louder"
awk -v g="$gain" 'BEGIN { exit !(g > 11.9 && g < 12.1) }' || { echo "FAIL: expected 12 dB louder" >&2; exit 1; }
echo "PASS: Audacity $version ran Torvo-One's LV2 build and applied its controls"
