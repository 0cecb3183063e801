#!/usr/bin/env bash
# Runs the README's two commands on a fresh machine: a minimal root of a Debian release
# (debootstrap, variant minbase, with git added and nothing else), into which this
# repository's current commit is cloned. First, as a user without root and without sudo,
# scripts/test.sh must name the packages it needs and stop; then, as root, the README's
# two commands run unmodified: scripts/run.sh installs, builds and starts the program,
# and scripts/test.sh installs what it needs and runs the whole suite, both halves.
# Prints the tally of each half at the end.
#
# Run by hand, as root, on a Debian machine that reaches the package archive (not in CI:
# it takes a while). Needs the Debian packages debootstrap and debian-archive-keyring.
#   scripts/fresh-check.sh [RELEASE]   # bookworm (Debian 12, the default) or trixie (Debian 13);
#                                      # the root is made in a temporary folder, then removed
#   KEEP_ROOT=1 scripts/fresh-check.sh trixie  # ... and kept, for a look inside
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
release=${1:-bookworm}
case "$release" in
  bookworm | trixie) ;;
  *) echo "fresh-check: the release is bookworm or trixie, not '$release'" >&2; exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-check: needs root (debootstrap, chroot and mounts)" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null 2>&1; then
  echo "fresh-check: needs the Debian package debootstrap:  apt-get install debootstrap" >&2
  exit 2
fi

# The archive this machine's own apt uses, so the root comes from the same place.
sources=/etc/apt/sources.list.d/debian.sources
mirror=${MIRROR:-}
security=
if [ -z "$mirror" ] && [ -f "$sources" ]; then
  mirror=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' "$sources")
  security=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i ~ /security/) { print $i; exit } }' "$sources")
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
fi
if [ -z "$mirror" ]; then
  echo "fresh-check: no Debian archive found in this machine's apt sources; set MIRROR=<archive URL>" >&2
  exit 2
fi

security=${SECURITY_MIRROR:-${security:-http://deb.debian.org/debian-security}}

work=$(mktemp -d "/tmp/quorl-fresh-$release.XXXXXX")
root=$work/root
log=$work/test.log
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -lR "${mounted[i]}" 2>/dev/null || true
  done
  if [ -n "${KEEP_ROOT:-}" ]; then
    echo "fresh-check: the root stays in $root"
  else
    # Only once nothing is mounted below it any more.
    if ! grep -q " $root/" /proc/mounts; then rm -rf "$work"; fi
  fi
}
trap cleanup EXIT

echo "== debootstrap $release (minbase, git) from $mirror into $root"
debootstrap --variant=minbase --include=git "$release" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
  || { tail -20 "$work/debootstrap.log"; exit 1; }

# The sources of a fresh install of the release (updates and security too), from this
# machine's archive, and name service.
cat >"$root/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
rm -f "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# What a booted machine has mounted. Slave mounts: unmounting them here never reaches
# the host's own.
mount -t proc proc "$root/proc"; mounted+=("$root/proc")
mount --rbind /sys "$root/sys"; mount --make-rslave "$root/sys"; mounted+=("$root/sys")
mount --rbind /dev "$root/dev"; mount --make-rslave "$root/dev"; mounted+=("$root/dev")
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"; mounted+=("$root/tmp")
mkdir -p "$root/run"; mount -t tmpfs -o mode=755 tmpfs "$root/run"; mounted+=("$root/run")

echo "== clone $(git -C "$repo" rev-parse --short HEAD) into the root"
git -C "$repo" bundle create "$root/quorl.bundle" HEAD >/dev/null 2>&1
in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
in_root git -c advice.detachedHead=false clone -q /quorl.bundle /opt/quorl
chmod -R a+rX "$root/opt/quorl"

echo "== as a user without root and without sudo: scripts/test.sh"
set +e
chroot --userspec=nobody:nogroup "$root" /usr/bin/env -i HOME=/tmp PATH=/usr/bin:/bin \
  bash -c 'cd /opt/quorl && scripts/test.sh' >"$work/user.log" 2>&1
user_rc=$?
set -e
cat "$work/user.log"
echo "(exit $user_rc)"

# The README's first command, as a new user starts: it installs what the program needs,
# builds it and starts it. Without a display, the command line; then the windows on
# Qt's offscreen platform, which must stay up until a logout's SIGTERM ends them.
echo "== as root: scripts/run.sh"
set +e
in_root bash -c 'cd /opt/quorl && scripts/run.sh --version && scripts/run.sh roll 3d6' >"$work/run.log" 2>&1
run_rc=$?
if [ "$run_rc" -eq 0 ]; then
  in_root bash -c 'cd /opt/quorl && QT_QPA_PLATFORM=offscreen timeout -s TERM 20 scripts/run.sh' >>"$work/run.log" 2>&1
  # timeout's 124: the program was still up when the SIGTERM came.
  [ $? -eq 124 ] || run_rc=1
fi
set -e
tail -3 "$work/run.log"
echo "(scripts/run.sh: exit $run_rc)"

echo "== as root: scripts/test.sh (the log: $log)"
set +e
started=$SECONDS
in_root bash -c 'cd /opt/quorl && scripts/test.sh' >"$log" 2>&1
rc=$?
took=$((SECONDS - started))
set -e

echo "== tally"
grep -E 'tests passed|tests failed|The following tests FAILED|^[[:space:]]+[0-9]+ - |^== the same suite' "$log" || true
if [ "$rc" -ne 0 ]; then
  echo "--- the end of the log"
  tail -40 "$log"
fi
echo "$release: as a user without sudo: exit $user_rc (must be non-zero); scripts/run.sh: exit $run_rc; as root: exit $rc after $((took / 60)) min $((took % 60)) s"
cp "$log" "$work.log" && echo "the whole log: $work.log"
[ "$user_rc" -ne 0 ] && [ "$run_rc" -eq 0 ] && [ "$rc" -eq 0 ]
