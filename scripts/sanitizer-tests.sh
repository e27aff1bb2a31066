#!/usr/bin/env bash
# Builds the two sanitizer trees, each reused from run to run, and runs their tests:
#   build-asan  clang, AddressSanitizer + UndefinedBehaviorSanitizer, with libFuzzer
#               coverage: the unit, host-level and window tests, and the state fuzzer
#   build-tsan  gcc, ThreadSanitizer: the tests that run more than one thread
# The renderer's and the package's tests belong to the main tree.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh

sanitizer_tree() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTORVO_JUCE_CHECKS=ON -DTORVO_BUILD_BENCHMARKS=OFF -DTORVO_BUILD_TOOLS=OFF "$@"
  cmake --build "$dir" -j2
}

run_tests() {
  local dir=$1
  shift
  (cd "$dir" && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j2 "$@")
}

sanitizer_tree build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTORVO_SANITIZE=address -DTORVO_FUZZ=ON
run_tests build-asan

sanitizer_tree build-tsan -DTORVO_SANITIZE=thread
run_tests build-tsan -R '^(Conformance\.Threads|EditorWindow\.)'
