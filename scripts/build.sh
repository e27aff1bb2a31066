#!/usr/bin/env bash
# Configures and builds the one build tree (bundle, tests, tools, benchmarks).
# Arguments are passed on to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build -j2
