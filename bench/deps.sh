#!/usr/bin/env bash
# Installs the benchmarks' peers on Debian 12 (as root): the plain PDF writers that draw the same
# pages (python3-cairo, python3-reportlab), the sqlite3 shell that runs the same statements (over
# a shared build of the program's own engine, made by the benchmark's build), and valgrind for
# counting instructions. The program itself needs none of them.
set -euo pipefail
packages=(python3-cairo python3-reportlab sqlite3 valgrind fonts-liberation2)
source "$(dirname "$0")/../scripts/pacotes.sh"
instala_pacotes "${packages[@]}"
