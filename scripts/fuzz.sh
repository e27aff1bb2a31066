#!/usr/bin/env bash
# Runs the state fuzzer of build-asan (built by scripts/sanitizer-tests.sh) on the
# committed seeds. Without an argument, as in the test command, a fixed seed and count
# make the run the same every time (about a minute); with a number of seconds, it
# explores freely for that long, with inputs up to 128 KB, beyond the largest state the
# plug-in accepts. What it finds is kept in build-asan/fuzz-corpus for the
# next run; a failing input is written to build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh

if [ $# -eq 0 ]; then
  limits=(-seed=1 -runs=30000 -max_total_time=120)
else
  limits=(-max_total_time="$1" -max_len=131072)
fi

corpus=build-asan/fuzz-corpus
mkdir -p "$corpus"
build-asan/tests/fuzz/torvo_state_fuzzer "${limits[@]}" -timeout=10 \
  -dict=tests/fuzz/state.dict -artifact_prefix=build-asan/ -print_final_stats=1 \
  "$corpus" tests/fuzz/seeds
