#!/usr/bin/env bash
# A maintainer's check, too slow for CI: runs the README's two commands, as root, in a
# minimal Debian 12 (debootstrap's minbase, nothing else installed) on a clone of the
# current commit, the way a new user's machine would.
#
# The base system is made once and kept in $TORVO_FRESH_CACHE (default
# ~/.cache/torvo-fresh-machine); every run starts from a fresh copy of it. With
# TORVO_FRESH_CCACHE=1 the chroot compiles through this machine's ccache, which saves time
# and hides no missing package (a missing header still fails the compile).
#
# Usage: sudo bash scripts/fresh-machine-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-check: run as root (debootstrap, mount and chroot need it)" >&2; exit 1; }

cache=${TORVO_FRESH_CACHE:-$HOME/.cache/torvo-fresh-machine}
base=$cache/bookworm-minbase
root=$cache/run
commit=$(git rev-parse HEAD)

# The Debian mirror this machine's own apt uses, so the chroot sees the same packages.
debian_mirror() {
  { grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{ print $2 }'
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{ print $2 }'
  } | grep -v security | head -n 1
}

mounted=()
unmount_all() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap unmount_all EXIT

bind() {
  mkdir -p "$2"
  mount --bind "$1" "$2"
  mounted+=("$2")
}

if [ ! -f "$base/.complete" ]; then
  command -v debootstrap >/dev/null || { apt-get update -q && apt-get install -y -q debootstrap; }
  rm -rf "$base"
  mkdir -p "$cache"
  debootstrap --variant=minbase bookworm "$base" $(debian_mirror)
  touch "$base/.complete"
fi

echo "fresh-machine-check: a copy of the minimal system in $root"
rm -rf "$root"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "fresh-machine-check: commit $commit"
git clone -q --no-hardlinks "$PWD" "$root/root/torvo"
git -C "$root/root/torvo" checkout -q --detach "$commit"

mount -t proc proc "$root/proc"; mounted+=("$root/proc")
mount -t sysfs sys "$root/sys"; mounted+=("$root/sys")
bind /dev "$root/dev"
bind /dev/pts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/dev/shm"; mounted+=("$root/dev/shm")

ccache_env=()
if [ "${TORVO_FRESH_CCACHE:-0}" = 1 ]; then
  host_ccache=$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")
  bind "$host_ccache" "$root/root/.cache/ccache"
  ccache_env=(CCACHE_DIR=/root/.cache/ccache)
fi

run_in_chroot() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI=true \
    "${ccache_env[@]}" bash -c "cd /root/torvo && $1"
}

status=0
for command in "bash scripts/install.sh" "bash scripts/test.sh"; do
  echo "fresh-machine-check: $command"
  start=$SECONDS
  if run_in_chroot "$command"; then
    echo "fresh-machine-check: '$command' passed in $((SECONDS - start)) s"
  else
    echo "fresh-machine-check: '$command' FAILED after $((SECONDS - start)) s"
    status=1
    break
  fi
done
exit $status
