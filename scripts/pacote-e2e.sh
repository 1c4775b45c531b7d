#!/usr/bin/env bash
# End-to-end check of the Debian package, by hand (as root, with Debian's mirror reachable):
# in a clean Debian 12 root made with debootstrap, installs the package with apt, starts the
# program under Xvfb as an ordinary user until its main window shows, finds the user's database
# made from the template, pictures the menu entry and the program started from it, runs
# the backup timer's service by hand (no systemd in a chroot) until retention has to act, then
# removes and purges the package and finds the user's data still there.
#
#   scripts/pacote-e2e.sh [PACKAGE.deb]        (without one, scripts/pacote.sh builds it)
#
# ZELTRA_E2E_CACHE (/var/tmp/zeltra-e2e) keeps the clean root as a tarball between runs;
# ZELTRA_E2E_MIRROR (http://deb.debian.org/debian); ZELTRA_E2E_TELAS (the folder of the pictures,
# menu.png and programa.png; the cache folder by default).
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(readlink -f "${1:-$(scripts/pacote.sh)}")
telas=${ZELTRA_E2E_TELAS:-${ZELTRA_E2E_CACHE:-/var/tmp/zeltra-e2e}}
started=$SECONDS
step() { echo "== [$((SECONDS - started))s] $*"; }
fail() { echo "pacote-e2e: FALHOU: $*" >&2; exit 1; }
# shellcheck source=scripts/raiz-debian.sh
source scripts/raiz-debian.sh

step "a fresh copy of the clean root"
raiz_nova
echo "   $root"
cp "$deb" "$root/tmp/"

as_user() { chroot "$root" /usr/sbin/runuser -u loja -- /usr/bin/env -i HOME=/home/loja USER=loja LOGNAME=loja \
  PATH=/usr/bin:/bin LANG=pt_BR.UTF-8 XDG_RUNTIME_DIR=/tmp/runtime-loja "$@"; }

step "apt install ./$(basename "$deb")"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$cache/instalacao.log"
grep -c '^Setting up' "$cache/instalacao.log" | xargs -I{} echo "   {} packages set up"
step "what the check itself needs: Xvfb, xwd, gio, a launcher menu with an icon theme, pkill, the Brazilian locale"
in_root apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps libglib2.0-bin rofi hicolor-icon-theme librsvg2-common \
  procps locales >/dev/null
echo 'pt_BR.UTF-8 UTF-8' >>"$root/etc/locale.gen"
in_root locale-gen >/dev/null
in_root useradd -m -s /bin/bash loja
install -d -m 700 -o "$(chroot "$root" id -u loja)" "$root/tmp/runtime-loja"

home=$root/home/loja
banco=$home/.local/share/zeltra/Dados/Dados.mdb
step "first start as the user loja, until the main window shows"
saida=$(as_user timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" env ZELTRA_MEDIR_INICIO=1 zeltra 2>&1) \
  || fail "the program did not reach its main window: $saida"
echo "$saida" | sed 's/^/   /'
grep -q '^total desde o main' <<<"$saida" || fail "no main window"
[[ -f "$banco" ]] || fail "no database in ~/.local/share/zeltra/Dados"
dono=$(chroot "$root" stat -c '%U %a' /home/loja/.local/share/zeltra/Dados/Dados.mdb)
[[ "$dono" == "loja 600" ]] || fail "the database is not the user's alone: $dono"
# An encrypted database starts with its salt: the same as the template's, so a copy of it.
cmp -n 16 "$banco" "$root/usr/share/zeltra/Dados.mdb" || fail "the database is not a copy of the template"
grep -qx 'Banco=/home/loja/.local/share/zeltra/Dados' "$home/.config/zeltra/zeltra.conf" \
  || fail "zeltra.conf does not name the user's database folder"
ls -l "$banco" | sed 's/^/   /'

step "the menu entry (as rofi's application launcher lists it) and the program started from it (gio launch)"
as_user timeout 90 sh -c 'Xvfb :7 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  sleep 2
  export DISPLAY=:7
  rofi -show drun -show-icons -filter zeltra -theme-str "element-icon { size: 48px; }" >/dev/null 2>&1 & sleep 3
  xwd -root -silent >/tmp/menu.xwd
  pkill -x rofi
  gio launch /usr/share/applications/zeltra.desktop
  sleep 8
  xwd -root -silent >/tmp/programa.xwd
  pkill -x zeltra
  for i in 1 2 3 4 5 6 7 8 9 10; do pgrep -x zeltra >/dev/null || break; sleep 1; done
  kill $xvfb'
chroot "$root" pgrep -u loja -x zeltra >/dev/null && fail "the program is still running"
mkdir -p "$telas"
convert "xwd:$root/tmp/menu.xwd" "$telas/menu.png" && convert "xwd:$root/tmp/programa.xwd" "$telas/programa.png"
echo "   $telas/menu.png, $telas/programa.png"

step "the backup timer's service, run by hand as its ExecStart, four times, keeping 3"
exec_start=$(sed -n 's/^ExecStart=//p' "$root/usr/lib/systemd/user/zeltra-backup.service")
printf '\n[Backup]\nManter=3\n' >>"$home/.config/zeltra/zeltra.conf"
for i in 1 2 3 4; do
  as_user $exec_start | sed 's/^/   /'
  sleep 1.1   # archives are named to the second
done
backups=$home/Documents/Zeltra/Backups
mapfile -t archives < <(cd "$backups" && ls Duplicatas-*.bkp)
((${#archives[@]} == 3)) || fail "retention kept ${#archives[@]} archives, not 3"
as_user zeltra-bkp list "/home/loja/Documents/Zeltra/Backups/${archives[2]}" | sed 's/^/   /'
as_user zeltra-bkp list "/home/loja/Documents/Zeltra/Backups/${archives[2]}" | grep -qi 'dados.mdb' \
  || fail "zeltra-bkp list does not read the archive"

step "apt purge zeltra: the user's data stays"
in_root apt-get purge -y -qq zeltra >/dev/null
[[ ! -e "$root/usr/bin/zeltra" && ! -e "$root/usr/share/zeltra" ]] || fail "the package left its files"
[[ -f "$banco" ]] || fail "removing the package removed the user's database"
(( $(ls "$backups" | wc -l) == 3 )) || fail "removing the package touched the backups"
step "passed"
