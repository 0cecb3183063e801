#!/usr/bin/env bash
# The program's start against the toolkit's fair floor (quorl_bare_window --text: one
# window that shows one line of text, so that it pays the font database as the program
# does), each on a virtual X server of its own:
#   - instructions from exec until the main window's first paint has been handed to
#     the X server (valgrind --tool=callgrind, ended by the first QBackingStore::flush;
#     deterministic, so one run of each is enough);
#   - time from starting the process until the window is mapped (quorl_launch_probe,
#     median of --runs, interleaved, after one of each not counted).
# Both read the same fonts, whatever else the machine has: Liberation and DejaVu only
# (Debian's fonts-liberation and fonts-dejavu-core), through a fontconfig file of the run's
# own with its cache built beforehand, so that neither pays for building it.
# Needs Xvfb, xdpyinfo, valgrind and fc-cache (Debian packages xvfb, x11-utils, valgrind,
# fontconfig) and a build with -DQUORL_BUILD_BENCH=ON.
#
# usage: bench/start_cost.sh [--build DIR] [--program PATH] [--runs N]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build-bench"
program=""
runs=11
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
[ -n "$program" ] || program="$build/quorl/quorl"
bare="$build/quorl/quorl_bare_window"
probe="$build/quorl/quorl_launch_probe"
for tool in Xvfb xdpyinfo valgrind fc-cache; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install xvfb x11-utils valgrind fontconfig" >&2; exit 1; }
done
for f in "$program" "$bare" "$probe"; do
  [ -x "$f" ] || { echo "missing $f: build with -DQUORL_BUILD_BENCH=ON" >&2; exit 1; }
done

work=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program with its name files, so that its settings file stays out of the build.
mkdir "$work/program"
cp "$program" "$work/program/quorl"
cp "$(dirname "$program")"/quorl_*.so "$work/program/"
cp "$(dirname "$program")"/*.DTA "$work/program/" 2>/dev/null || true

fonts=(/usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/dejavu)
for d in "${fonts[@]}"; do
  [ -d "$d" ] || { echo "missing $d: apt-get install fonts-liberation fonts-dejavu-core" >&2; exit 1; }
done
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "fonts.dtd">'
  echo '<fontconfig>'
  for d in "${fonts[@]}"; do echo "  <dir>$d</dir>"; done
  echo "  <cachedir>$work/fontconfig</cachedir>"
  echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
  echo '</fontconfig>'
} >"$work/fonts.conf"
export FONTCONFIG_FILE="$work/fonts.conf"
fc-cache >/dev/null 2>&1 || { echo "fc-cache failed on $FONTCONFIG_FILE" >&2; exit 1; }

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for ((n = 0; n < 200; n++)); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR="$work"
. "$(dirname "$0")/../tests/support/desktop/x_server_ready.sh"
x_server_ready "$DISPLAY" 1280x1024 30 || { cat "$work/xvfb.log" >&2; exit 1; }

instructions() { # name program args... -> instructions until the first paint is flushed
  local name=$1; shift
  local out="$work/callgrind.$name"
  rm -f "$work/program/QUORL.INI"
  valgrind --tool=callgrind --callgrind-out-file="$out" --dump-after='QBackingStore::flush*' \
    "$@" >>"$work/programs.log" 2>&1 &
  local pid=$! n
  for ((n = 0; n < 1200; n++)); do
    [ -s "$out.1" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5 # the dump is written in one go; let it finish
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -s "$out.1" ] || { echo "no first paint from $name" >&2; exit 1; }
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out.1"
}

mapped() { # title program args... -> ms until the window is mapped
  local title=$1; shift
  rm -f "$work/program/QUORL.INI"
  "$probe" --title "$title" -- "$@" 2>>"$work/programs.log" | sed -n 's/.*\bstart_ms=\([^ ]*\).*/\1/p'
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

echo "program: $program"
echo "floor:   $bare --text"
echo "fonts:   ${fonts[*]}"
qi=$(instructions quorl "$work/program/quorl")
bi=$(instructions bare "$bare" --text)

mapped "Quorl for Windows 1.2" "$work/program/quorl" >/dev/null
mapped "Quorl bare window" "$bare" --text >/dev/null
q=() b=()
for ((r = 1; r <= runs; r++)); do
  q+=("$(mapped "Quorl for Windows 1.2" "$work/program/quorl")")
  b+=("$(mapped "Quorl bare window" "$bare" --text)")
done
qm=$(median "${q[@]}") bm=$(median "${b[@]}")

echo
printf '%-46s %14s %14s %8s\n' "" "quorl" "floor" "x_floor"
printf '%-46s %14s %14s %8s\n' "instructions, exec to first paint" "$qi" "$bi" "$(ratio "$qi" "$bi")"
printf '%-46s %14s %14s %8s\n' "start to window mapped, median of $runs (ms)" "$qm" "$bm" "$(ratio "$qm" "$bm")"
