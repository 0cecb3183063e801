#!/usr/bin/env bash
# Builds Quorl and starts it; with arguments, runs its command line
# (scripts/run.sh roll 3d6), which needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build -DQUORL_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quorl
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
Quorl is a desktop program and needs a display, but none was found
(neither DISPLAY nor WAYLAND_DISPLAY is set).

Run it from a desktop session, or on a machine without one start it under a
virtual X server:   xvfb-run -a scripts/run.sh
(Debian package xvfb), or over ssh with X forwarding:   ssh -X host
MSG
  exit 1
fi
exec build/quorl/quorl "$@"
