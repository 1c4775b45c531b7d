#!/usr/bin/env bash
# Builds the Debian package (scripts/pacote.sh) and checks it: its files against
# pacote/arquivos.txt, that its dependencies cover every library its programs load, the menu
# entry (desktop-file-validate), the metainfo (appstreamcli, when installed), the manual pages,
# the systemd units, and lintian (when installed: no error allowed, warnings shown).
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(scripts/pacote.sh)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "pacote: $*" >&2; failures=$((failures + 1)); }

echo "== $deb"
dpkg-deb -x "$deb" "$work/raiz"

# Every file and folder, with its mode: nothing missing, nothing unexpected.
dpkg-deb -c "$deb" | awk '{print $1, $6}' | sort >"$work/arquivos.txt"
if ! diff -u pacote/arquivos.txt "$work/arquivos.txt"; then
  fail "the file list differs from pacote/arquivos.txt (above: - expected, + in the package)"
fi

# The dependencies: the packages of every library the programs need, and what Qt and the
# documents load at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
tr ',' '\n' <<<"$depends" | awk '{print $1}' >"$work/depends.txt"
depends_on() { grep -Fxq "$1" "$work/depends.txt"; }
# The package of a library, whichever of its names (/lib or /usr/lib, link or file) dpkg knows.
package_of() {
  local path real candidate
  path=$(ldconfig -p | awk -v l="$1" '$1 == l && /x86-64/ {print $NF; exit}')
  [[ -n "$path" ]] || return 0
  real=$(readlink -f "$path")
  for candidate in "$path" "$real" "${path#/usr}" "${real#/usr}" "/usr${path#/usr}" "/usr${real#/usr}"; do
    if dpkg -S "$candidate" >/dev/null 2>&1; then
      dpkg -S "$candidate" | head -1 | cut -d: -f1
      return 0
    fi
  done
}
for program in "$work"/raiz/usr/bin/*; do
  for lib in $(objdump -p "$program" | awk '/NEEDED/ {print $2}'); do
    package=$(package_of "$lib")
    if [[ -z "$package" ]]; then
      fail "$(basename "$program"): $lib belongs to no package"
    elif ! depends_on "$package"; then
      fail "$(basename "$program") needs $lib ($package), not in Depends"
    fi
  done
done
for package in qt6-qpa-plugins fonts-liberation2; do
  depends_on "$package" || fail "Depends lacks $package"
done
if grep -q -- '-dev$' "$work/depends.txt"; then fail "Depends names a development package"; fi
# The database engine is built into the programs: no SQLCipher of Debian's, linked or depended on.
if grep -qi sqlcipher "$work/depends.txt"; then fail "Depends names SQLCipher"; fi
for program in "$work"/raiz/usr/bin/*; do
  if objdump -p "$program" | grep -qi 'NEEDED.*sqlcipher'; then fail "$(basename "$program") links SQLCipher"; fi
done

# The menu entry, its program and its icon.
desktop="$work/raiz/usr/share/applications/zeltra.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses zeltra.desktop"
grep -qx 'Categories=Office;Finance;' "$desktop" || fail "zeltra.desktop is not in Office;Finance;"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x "$work/raiz/usr/bin/${exec_line%% *}" ]] || fail "Exec=$exec_line is not a program of the package"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work"/raiz/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli refuses the metainfo"
fi

for page in "$work"/raiz/usr/share/man/man1/*.1.gz; do
  command -v man >/dev/null || { fail "man (package man-db) is missing: scripts/deps.sh installs it"; break; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
  [[ -z "$warnings" ]] || fail "$(basename "$page"): $warnings"
done

# The units, with the service pointing at the program as extracted here.
if command -v systemd-analyze >/dev/null; then
  mkdir "$work/units"
  sed "s|^ExecStart=/|ExecStart=$work/raiz/|" "$work"/raiz/usr/lib/systemd/user/zeltra-backup.service >"$work/units/zeltra-backup.service"
  cp "$work"/raiz/usr/lib/systemd/user/zeltra-backup.timer "$work/units/"
  systemd-analyze verify --man=no "$work"/units/zeltra-backup.{service,timer} || fail "systemd-analyze refuses the units"
fi

if command -v lintian >/dev/null; then
  lintian_ok=true
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || lintian_ok=false
  grep -v 'running with root privileges' "$work/lintian.txt" || true
  $lintian_ok || fail "lintian reports an error"
fi

((failures == 0)) || { echo "pacote: $failures check(s) failed" >&2; exit 1; }
echo "pacote: $(basename "$deb") checked"
