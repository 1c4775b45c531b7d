#!/usr/bin/env bash
# Builds Zeltra with its tests, warnings as errors, and runs the whole suite (window tests run offscreen);
# then builds the Debian package and checks it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# The package's build shares the objects of this one through ccache: paths relative to the
# source tree, and the build folder left out of the objects' key.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
scripts/build.sh -DZELTRA_TESTS=ON -DZELTRA_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
# The Debian package of a system installation, built and checked where Debian's tools are.
if command -v dpkg-deb >/dev/null; then
  scripts/pacote-verifica.sh
else
  echo "test.sh: no dpkg-deb here (not a Debian system): the Debian package is neither built nor checked" >&2
fi
