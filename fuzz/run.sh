#!/usr/bin/env bash
# Runs the fuzz target of the archive reader on one core for SECONDS (default 600),
# starting from the seed archives; what it learns is kept in CORPUS (default
# /tmp/zeltra-fuzz-corpus), outside the repository. Scratch files go to /dev/shm.
#
#   fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder with backup_fuzz}"
seconds="${2:-600}"
corpus="${CORPUS:-/tmp/zeltra-fuzz-corpus}"
mkdir -p "$corpus"
TMPDIR=/dev/shm exec "$build/bin/backup_fuzz" -max_total_time="$seconds" -dict="$here/archive.dict" \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$here/seeds"
