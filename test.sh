#!/usr/bin/env bash
# Builds Zeltra with its tests, warnings as errors, and runs the whole suite (window tests run offscreen).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh -DZELTRA_TESTS=ON -DZELTRA_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
