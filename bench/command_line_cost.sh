#!/usr/bin/env bash
# A command's cost in instructions against the floor of a Qt command-line tool:
# `quorl roll 3d6`, a roll of the larger notation (groups, functions, success counts,
# seeded from the system's random bytes) and quorl_bare_core (a QCoreApplication that
# prints one line), each under valgrind --tool=callgrind from exec to exit.
# Deterministic but for the random seed: one run of each.
# Needs valgrind and a build with -DQUORL_BUILD_BENCH=ON.
#
# usage: bench/command_line_cost.sh [--build DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build-bench"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "valgrind is missing: apt-get install valgrind" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() { # name, command...
  local name=$1; shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>"$work/$name.log"
  awk '/^summary:|^totals:/ { print $2; exit }' "$work/$name.out"
}
program=$(count program "$build/quorl/quorl" roll 3d6)
wide=$(count wide "$build/quorl/quorl" roll '{4d6+2d8, 3d20}k1' 'floor(8d6/2)' '6d10>=8f<3' '4d6!!r<2kh3')
floor=$(count floor "$build/quorl/quorl_bare_core")
echo "quorl roll 3d6:           $program instructions"
echo "quorl roll (4 of notation): $wide instructions"
echo "quorl_bare_core:         $floor instructions"
awk -v p="$program" -v w="$wide" -v f="$floor" \
  'BEGIN { printf "x_floor (3d6):           %.3f\nx_floor (notation):      %.3f\n", p / f, w / f }'
