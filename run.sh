#!/usr/bin/env bash
# Builds Zeltra and starts it on its supplied database (build/dist/Dados/Dados.mdb).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh -DZELTRA_TESTS=OFF
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<'MSG'
Zeltra is built (build/dist/zeltra) but there is no display to show it on.
Run it under a virtual display with:
    xvfb-run -a -s "-screen 0 1280x800x24" ./run.sh
or start it from a desktop session.
MSG
  exit 1
fi
exec build/dist/zeltra
