#!/usr/bin/env bash
# Configures and builds the one build tree (bundle, tests, tools, benchmarks).
# Arguments are passed on to CMake's configure step; those after "--" name the targets
# to build instead of everything.
set -euo pipefail
cd "$(dirname "$0")/.."

configure=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then
    shift
    targets=(--target "$@")
    break
  fi
  configure+=("$1")
  shift
done

export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${configure[@]}"
cmake --build build -j2 "${targets[@]}"
