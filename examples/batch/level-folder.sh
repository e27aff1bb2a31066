#!/bin/sh
# Levels every episode in a folder with torvo-render, any number of them (Debian package:
# torvo-one; the renderer hosts the VST3 bundle).
#
#   level-folder.sh EPISODES-DIR OUTPUT-DIR [torvo-render options ...]
#
# e.g. level-folder.sh episodes levelled --preset Narration --target-lufs -16 --format flac
#
# The renderer renders --jobs files at once (one per core unless told), each with a
# plug-in instance of its own, goes on past a file that fails and prints a table per run.
# xargs hands it as many files as one command line holds and starts it again for the
# rest, so a folder of tens of thousands works; with --report-json give each run its own
# name or the last run's report is the one kept.
set -eu

[ $# -ge 2 ] || { echo "usage: $0 EPISODES-DIR OUTPUT-DIR [torvo-render options ...]" >&2; exit 2; }
episodes=$1
output=$2
shift 2
mkdir -p "$output"

find "$episodes" -maxdepth 1 -type f \( -iname '*.wav' -o -iname '*.flac' -o -iname '*.mp3' -o -iname '*.ogg' \
  -o -iname '*.opus' -o -iname '*.aif' -o -iname '*.aiff' \) -print0 |
  xargs -0 -r torvo-render --output-dir "$output" "$@"
