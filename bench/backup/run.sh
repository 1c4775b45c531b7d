#!/usr/bin/env bash
# Measures zeltra-bkp against gzip and pigz, in one run, on the same two files: 200 MB of
# database-like content (4 KiB pages of records, their free space zeroed) and 200 MB of
# random bytes. For each: backup at level max against gzip -9 and pigz -9 -p 2, restore
# against gunzip, every result compared with the original. Throughput is MB (10^6 bytes)
# of the original file a second; the ratio is the archive's size over the original's.
#
#   bench/backup/run.sh [BUILD_DIR] [WORK_DIR] [SIZE_MB]
#
# Needs gzip and pigz (apt-get install pigz) and a built zeltra-bkp.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
work="${2:-/tmp/zeltra-bench}"
size_mb="${3:-200}"
bkp="$build/bin/zeltra-bkp"
for tool in "$bkp" gzip gunzip pigz; do
  command -v "$tool" >/dev/null || { echo "falta: $tool" >&2; exit 1; }
done
mkdir -p "$work"
c++ -O2 -std=c++20 -o "$work/gerador" "$here/gerador.cpp"

now() { date +%s.%N; }
# timed COMMAND...: runs the command (its output redirected as the caller says) and leaves
# how long it took in $t.
timed() {
  local start end
  start=$(now)
  "$@"
  end=$(now)
  t=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
}
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / 1e6 / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
size() { stat -c %s "$1"; }

printf '%-10s %-26s %9s %10s %8s\n' arquivo operacao segundos "MB/s" razao
for kind in banco aleatorio; do
  src="$work/$kind.dat"
  bytes=$((size_mb * 1024 * 1024))
  [[ -f "$src" && $(size "$src") -eq $bytes ]] || "$work/gerador" "$kind" "$bytes" "$src"
  cat "$src" >/dev/null   # in the page cache for every contender alike
  rm -rf "$work/$kind.bkp" "$work/$kind".0?? "$work/restaurado-$kind" "$work/$kind".gz "$work/$kind".pz.gz

  report() {   # operation seconds archive
    printf '%-10s %-26s %9s %10s %8s\n' "$kind" "$1" "$2" "$(rate "$bytes" "$2")" "${3:+$(ratio "$(size "$3")" "$bytes")}"
  }
  timed "$bkp" backup --level max "$work/$kind.bkp" "$src" >/dev/null
  report "zeltra-bkp backup (max)" "$t" "$work/$kind.bkp"
  timed gzip -9 -c "$src" >"$work/$kind.gz"
  report "gzip -9" "$t" "$work/$kind.gz"
  timed pigz -9 -p 2 -c "$src" >"$work/$kind.pz.gz"
  report "pigz -9 -p 2" "$t" "$work/$kind.pz.gz"
  timed "$bkp" restore "$work/$kind.bkp" "$work/restaurado-$kind" >/dev/null
  report "zeltra-bkp restore" "$t"
  cmp "$src" "$work/restaurado-$kind/$kind.dat"
  timed gunzip -c "$work/$kind.gz" >"$work/$kind.gunzip"
  report "gunzip" "$t"
  cmp "$src" "$work/$kind.gunzip"
  rm -f "$work/$kind.gunzip"
done
