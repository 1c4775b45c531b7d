# Shared by scripts/pacote-e2e.sh and scripts/maquina-nova.sh (sourced, as root): a fresh
# Debian 12 root made from a clean one that debootstrap makes once and keeps as a tarball.
#
#   ZELTRA_E2E_CACHE (/var/tmp/zeltra-e2e)        where the clean root's tarball is kept
#   ZELTRA_E2E_MIRROR (http://deb.debian.org/debian)

cache=${ZELTRA_E2E_CACHE:-/var/tmp/zeltra-e2e}
mirror=${ZELTRA_E2E_MIRROR:-http://deb.debian.org/debian}

# The clean root's tarball, made with debootstrap (installed with apt when missing) unless kept.
raiz_limpa() {
  mkdir -p "$cache"
  [[ -f "$cache/bookworm.tar" ]] && return 0
  if ! command -v debootstrap >/dev/null; then
    echo "== installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  fi
  echo "== debootstrap bookworm from $mirror"
  rm -rf "$cache/novo"
  debootstrap --variant=minbase bookworm "$cache/novo" "$mirror" >"$cache/debootstrap.log"
  tar -C "$cache/novo" -cf "$cache/bookworm.tar.novo" .
  mv "$cache/bookworm.tar.novo" "$cache/bookworm.tar"
  rm -rf "$cache/novo"
}

# A fresh root from the clean one in a new folder, with /proc, /sys, /dev, the name service and
# the local certificate authorities of this machine; its path in $root. Removed, with its
# mounts, when the script exits.
raiz_nova() {
  raiz_limpa
  root=$(mktemp -d /var/tmp/zeltra-raiz.XXXXXX)
  trap raiz_remove EXIT
  tar -C "$root" -xf "$cache/bookworm.tar"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs tmpfs "$root/dev/shm"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The certificate authorities this machine adds to Debian's (a network that inspects TLS needs
  # them): ca-certificates takes them in when it is installed in the root.
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  fi
}

raiz_remove() {
  for m in dev/shm dev/pts dev sys proc; do
    if mountpoint -q "$root/$m"; then umount -l "$root/$m"; fi
  done
  rm -rf --one-file-system "$root"
}

# A command inside the root as its root user, with a clean environment.
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
