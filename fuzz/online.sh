#!/usr/bin/env bash
# Runs one fuzz target of the online services (pacote_fuzz, cep_fuzz, versao_fuzz) on one core
# for SECONDS (default 600), from its seeds; what it learns stays in CORPUS (default
# /tmp/zeltra-fuzz-<target>), outside the repository.
#
#   fuzz/online.sh BUILD_DIR TARGET [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder with the fuzz targets}"
target="${2:?pacote_fuzz, cep_fuzz or versao_fuzz}"
seconds="${3:-600}"
name="${target%_fuzz}"
corpus="${CORPUS:-/tmp/zeltra-fuzz-$name}"
mkdir -p "$corpus"
dict=()
[[ -f "$here/online/$name.dict" ]] && dict=(-dict="$here/online/$name.dict")
exec "$build/bin/$target" -max_total_time="$seconds" "${dict[@]}" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" "$here/online/$name"
