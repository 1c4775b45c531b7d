#!/usr/bin/env bash
# Installs what building, running and testing Zeltra needs on Debian 12 (as root), and what
# building and checking its Debian package needs (file, lintian, systemd-analyze).
# fonts-liberation2 holds the faces of the interface and of the documents (Liberation Sans,
# Serif and Mono): the program loads them from their files, whatever the machine's other fonts.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libsqlcipher-dev libsodium-dev libzip-dev zlib1g-dev libgtest-dev libcups2-dev
  xvfb xauth x11-utils
  xdg-utils
  fonts-liberation2 poppler-utils openssl
  file desktop-file-utils appstream man-db lintian systemd
)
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
