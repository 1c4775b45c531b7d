#!/usr/bin/env bash
# The README's promise on a fresh machine, checked (as root, with Debian's mirror reachable): in
# a clean Debian 12 root made with debootstrap (scripts/raiz-debian.sh), a clean clone of this
# tree's current commit runs ./test.sh, then ./run.sh under Xvfb until the main window shows
# (then the program ends), then scripts/pacote.sh, nothing installed by hand. Each one's wall
# time is printed; a picture of the main window is left in the log folder afterwards.
#
#   scripts/maquina-nova.sh
#
# ZELTRA_MAQUINA_NOVA_LOG (/var/tmp/zeltra-maquina-nova) keeps each step's output; the clean
# root's tarball is shared with scripts/pacote-e2e.sh (ZELTRA_E2E_CACHE, ZELTRA_E2E_MIRROR).
set -euo pipefail
cd "$(dirname "$0")/.."
logs=${ZELTRA_MAQUINA_NOVA_LOG:-/var/tmp/zeltra-maquina-nova}
mkdir -p "$logs"
started=$SECONDS
step() { echo "== [$((SECONDS - started))s] $*"; }
fail() { echo "maquina-nova: FALHOU: $*" >&2; exit 1; }
# shellcheck source=scripts/raiz-debian.sh
source scripts/raiz-debian.sh

commit=$(git rev-parse HEAD)
[[ -z "$(git status --porcelain --untracked-files=no)" ]] || echo "   (uncommitted changes are left out: the clone is of $commit)"
step "a fresh Debian 12 root"
raiz_nova
echo "   $root"
step "a clean clone of $commit in /root/zeltra"
git clone -q --no-hardlinks "$PWD" "$root/root/zeltra"
git -C "$root/root/zeltra" checkout -q "$commit"

declare -A tempos
# Runs a step inside the root from the clone, its output in $logs/NAME.log; its wall time kept.
passo() {
  local nome=$1
  shift
  step "$nome"
  local inicio=$SECONDS
  local status=0
  in_root /bin/bash -c "cd /root/zeltra && $*" >"$logs/$nome.log" 2>&1 || status=$?
  tempos[$nome]=$((SECONDS - inicio))
  tail -n 15 "$logs/$nome.log" | sed 's/^/   /'
  echo "   $nome: ${tempos[$nome]} s, exit status $status (whole output in $logs/$nome.log)"
  ((status == 0)) || fail "$nome"
}

passo test.sh ./test.sh
# ZELTRA_MEDIR_INICIO makes the program print its start-up times once its main window shows, and end.
passo run.sh 'xvfb-run -a -s "-screen 0 1280x800x24" env ZELTRA_MEDIR_INICIO=1 ./run.sh'
grep -q '^total desde o main' "$logs/run.sh.log" || fail "run.sh: the main window did not show"
passo pacote.sh scripts/pacote.sh

step "a picture of the main window, as ./run.sh shows it ($logs/programa.png; xwd and netpbm added for it)"
in_root apt-get install -y -qq --no-install-recommends x11-apps netpbm >/dev/null
in_root /bin/bash -c 'cd /root/zeltra && xvfb-run -a -s "-screen 0 1280x800x24" sh -c "
  build/dist/zeltra >/dev/null 2>&1 & sleep 10
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >/tmp/programa.png
  kill \$!"' || true
cp "$root/tmp/programa.png" "$logs/programa.png" 2>/dev/null || echo "   (no picture made)"

step "passed"
printf '   %-10s %6s s\n' test.sh "${tempos[test.sh]}" run.sh "${tempos[run.sh]}" pacote.sh "${tempos[pacote.sh]}"
