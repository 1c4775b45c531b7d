#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main window shown, split into opening
# the database, the upgrade probes and the rest. Runs the built program (build/dist/zeltra)
# offscreen, without the one-second splash, on a copy of its folder.
#   bench/startup.sh [RUNS]        (default 20 runs; prints the median of each figure)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
[[ -x build/dist/zeltra ]] || { echo "build first: scripts/build.sh" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r build/dist/. "$work/"
rm -f "$work/zeltra.conf"
export QT_QPA_PLATFORM=offscreen ZELTRA_MEDIR_INICIO=1
"$work/zeltra" >/dev/null 2>&1   # first start writes zeltra.conf; not counted
declare -A figures
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  out=$("$work/zeltra" 2>/dev/null)
  end=$(date +%s%N)
  while IFS=: read -r name value; do
    figures[$name]+="${value% ms} "
  done <<<"$out"
  figures["processo inteiro (do exec ao fim)"]+="$(((end - start) / 1000000)) "
done
median() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "Mediana de $runs partidas (ms):"
for name in "abertura do banco" "sondagens da atualização" "resto do módulo de dados" "janela principal" \
            "total desde o main" "processo inteiro (do exec ao fim)"; do
  printf '  %-36s %s\n' "$name" "$(median "${figures[$name]}")"
done
