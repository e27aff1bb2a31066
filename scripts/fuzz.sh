#!/usr/bin/env bash
# Runs the state fuzzer of build-asan (built by scripts/sanitizer-tests.sh) on the
# committed seeds for the given number of seconds, 60 by default. What it finds is kept
# in build-asan/fuzz-corpus for the next run; a failing input is written to build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh

seconds=${1:-60}
corpus=build-asan/fuzz-corpus
mkdir -p "$corpus"
# A fixed seed and count make the run the same every time; the time is only a cap.
build-asan/tests/fuzz/torvo_state_fuzzer -seed=1 -runs=30000 -max_total_time="$seconds" -timeout=10 \
  -dict=tests/fuzz/state.dict -artifact_prefix=build-asan/ -print_final_stats=1 \
  "$corpus" tests/fuzz/seeds
