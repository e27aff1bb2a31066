#!/usr/bin/env bash
# Builds the plug-in for users and makes the release archive
# build/torvo-one-<version>-linux-x86_64.tar.gz: the VST3 and LV2 bundles, torvo-render,
# an install script and a README.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh -DTORVO_JUCE_CHECKS=OFF -- release-archive
