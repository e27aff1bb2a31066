#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite; then the
# sanitizer trees run it again and the state fuzzer runs for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh -DTORVO_JUCE_CHECKS=ON

# The window tests need an X display; Xvfb gives them one.
(cd build && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j2)

bash scripts/sanitizer-tests.sh
bash scripts/fuzz.sh
