#!/usr/bin/env bash
# Builds the Debian package of a system installation in ./build-pacote and prints its path:
#   scripts/pacote.sh && sudo apt install ./build-pacote/zeltra_*_amd64.deb
# The compiler flags and ccache settings are those of ./test.sh's build, so that ccache serves
# all but start-up's few files; the linker gets Debian's hardening (read-only relocations,
# bound at start).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
cmake -S . -B build-pacote -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELTRA_SYSTEM_INSTALL=ON -DZELTRA_TESTS=OFF -DZELTRA_WERROR=ON \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" "$@" >/dev/null
cmake --build build-pacote -j "$(nproc)" --target package >&2
ls -1 "$PWD"/build-pacote/zeltra_*.deb
