#!/usr/bin/env bash
# Installs the Debian packages Quorl needs to build, run and test, when missing.
# Usage: scripts/setup.sh run|test|fuzz
#        scripts/setup.sh clang-version   # prints the N of the clang-N that fuzz installs
set -euo pipefail

# The fonts-* packages of this list are also the Debian package's font dependencies.
run_packages=(cmake g++ make qt6-base-dev libx11-dev libcups2-dev fonts-liberation)
# build-essential, dpkg-dev and debhelper build the Debian package (dpkg-buildpackage
# refuses to start without build-essential), debootstrap makes a fresh root to build
# and install it in; desktop-file-utils, appstream and lintian check it as a distribution
# does.
# xvfb, dbus-daemon and at-spi2-core: a private X server, session bus and accessibility
# bus on which a test reads the running program as a screen reader does. xvfb and the
# window managers openbox, fluxbox, icewm, xfwm4, metacity, i3-wm (i3, which announces no
# frame) and awesome (which takes no move request from a program): the placement tests
# run on a real X server under each of them. libxrandr-dev: the tests split that X
# server's screen into two RandR monitors. weston and qt6-wayland: a test runs the
# program in a Wayland session, and once on Wayland itself.
# x11-utils (xdpyinfo, xprop): the shell harnesses wait until a client reaches the very
# X server they started before the program starts.
# orca: the screen reader a blind user runs; a test listens to what it says.
# libxtst-dev: that test types its keys on the private X server (XTEST), as a user's keys
# come, not through the accessibility registry, which now and then lost them.
# autopkgtest and blhc: the package's own tests run as Debian's CI runs them, and its
# build log is checked for the hardening flags as Debian checks it.
# cups-ipp-utils: ippeveprinter, CUPS's reference IPP Everywhere printer, prints as a
# driverless queue of the tests' private cupsd, and answers as a server that is no scheduler.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev poppler-utils cups-daemon cups-ipp-utils
  build-essential dpkg-dev debhelper debootstrap desktop-file-utils appstream lintian
  xvfb dbus-daemon at-spi2-core openbox fluxbox icewm xfwm4 metacity i3-wm awesome
  libxrandr-dev x11-utils weston qt6-wayland orca libxtst-dev autopkgtest blhc)

can_install=1
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  can_install=
fi
apt_get() {
  # Other work on the machine may hold the package lock for a while: wait for it.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# libFuzzer and the sanitizer runtimes come with clang, whose packages carry its
# version in their names (clang-14 on Debian 12, clang-19 on Debian 13): the version
# the release's own "clang" package stands for.
release_clang() {
  apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1
}
clang_version() {
  local v
  v=$(release_clang)
  # A fresh machine has no package lists yet.
  if [ -z "$v" ] && [ -n "$can_install" ]; then
    apt_get update -qq >&2 && v=$(release_clang)
  fi
  if [ -z "$v" ]; then
    echo "setup: apt offers no clang here (run apt-get update first)" >&2
    return 1
  fi
  echo "$v"
}

wanted=("${run_packages[@]}")
case "${1:-run}" in
  test) wanted+=("${test_packages[@]}") ;;
  fuzz)
    v=$(clang_version)
    wanted+=("clang-$v" "libclang-rt-$v-dev")
    ;;
  clang-version)
    clang_version
    exit
    ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ -z "$can_install" ]; then
  # Neither root nor sudo (a minimal Debian has no sudo): say what is missing and how to
  # get it, and stop before anything is built.
  cat >&2 <<MSG
Quorl needs these Debian packages, which are not installed:
    ${missing[*]}
Install them as root (this asks for the root password), then run this command again:
    su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'
MSG
  exit 1
fi
echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
