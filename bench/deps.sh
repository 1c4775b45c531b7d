#!/usr/bin/env bash
# Installs the benchmarks' peers on Debian 12 (as root): the plain PDF writers that draw the same
# pages (python3-cairo, python3-reportlab), the sqlite3 shell that runs the same statements (over
# a shared build of the program's own engine, made by the benchmark's build), and valgrind for
# counting instructions. The program itself needs none of them.
set -euo pipefail
packages=(python3-cairo python3-reportlab sqlite3 valgrind fonts-liberation2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
