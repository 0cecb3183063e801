#!/usr/bin/env bash
# Whole-program figures on a virtual X server, side by side with the toolkit's floor
# (quorl_bare_window: a Qt program that shows one empty window):
#   - start: from starting the process until its main window is mapped (median);
#   - peak memory: VmHWM half a second after the window is mapped (median);
#   - idle cost: CPU seconds per minute of the program left alone, the clock panel
#     ticking, and of its X server; against the bare window idle and the bare window
#     with a 200 ms timer that does nothing (the floor of waking five times a second).
# Needs Xvfb (Debian package xvfb) and a build with -DQUORL_BUILD_BENCH=ON, which
# builds the program, the bare window and quorl_launch_probe (libx11-dev at build time).
#
# usage: bench/whole_program.sh [--build DIR] [--program PATH] [--runs N] [--idle SECONDS] [--full]
#   --build DIR     the build with the benchmarks (default: build-bench beside bench/)
#   --program PATH  the program to measure (default: DIR/quorl/quorl)
#   --runs N        starts of each program, after one start of each not counted (default 5)
#   --idle SECONDS  how long to watch the idle programs (default 10)
#   --full          watch them for a full minute
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build-bench"
program=""
runs=5
idle=10
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --idle) idle="$2"; shift 2 ;;
    --full) idle=60; shift ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
[ -n "$program" ] || program="$build/quorl/quorl"
bare="$build/quorl/quorl_bare_window"
probe="$build/quorl/quorl_launch_probe"

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing: apt-get install xvfb" >&2
  exit 1
fi
for f in "$program" "$bare" "$probe"; do
  [ -x "$f" ] || { echo "missing $f: build with -DQUORL_BUILD_BENCH=ON" >&2; exit 1; }
done

work=$(mktemp -d)
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${servers[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The program writes its settings beside itself: run a copy, with its name files, from
# a folder of our own, so the build's folder stays as it is.
mkdir "$work/program"
cp "$program" "$work/program/quorl"
cp "$(dirname "$program")/quorl_desktop.so" "$work/program/"
cp "$(dirname "$program")"/*.DTA "$work/program/" 2>/dev/null || true

# One X server for each program, so that each server's own work can be told apart.
start_server() { # name -> sets display_<name>, server_<name>
  local file="$work/display-$1"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$file" 2>"$work/xvfb-$1.log" &
  local pid=$!
  servers+=("$pid")
  local n=0
  while [ ! -s "$file" ]; do
    sleep 0.05
    n=$((n + 1))
    if [ $n -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "Xvfb did not start:" >&2; cat "$work/xvfb-$1.log" >&2; exit 1
    fi
  done
  printf -v "display_$1" ':%s' "$(head -n1 "$file")"
  printf -v "server_$1" '%s' "$pid"
}
start_server quorl
start_server bare
start_server tick

run_probe() { # which extra-args... -> one line of key=value
  local which=$1; shift
  local display server title cmd
  local args=()
  case "$which" in
    quorl)
      display=$display_quorl server=$server_quorl title="Quorl for Windows 1.2" cmd="$work/program/quorl"
      rm -f "$work/program/QUORL.INI" ;;
    bare) display=$display_bare server=$server_bare title="Quorl bare window" cmd="$bare" ;;
    tick) display=$display_tick server=$server_tick title="Quorl bare window" cmd="$bare" args=(--tick) ;;
  esac
  DISPLAY=$display XDG_RUNTIME_DIR="$work" "$probe" --title "$title" --server-pid "$server" "$@" -- "$cmd" \
    "${args[@]}" 2>>"$work/programs.log"
}

field() { # line key
  sed -n "s/.*\b$2=\([^ ]*\).*/\1/p" <<<"$1"
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

echo "program: $program"
echo "floor:   $bare"
echo "starts:  $runs of each, interleaved, after one of each not counted"
run_probe quorl >/dev/null
run_probe bare >/dev/null
declare -a q_start q_cpu q_hwm b_start b_cpu b_hwm
for ((r = 1; r <= runs; r++)); do
  q=$(run_probe quorl)
  b=$(run_probe bare)
  q_start+=("$(field "$q" start_ms)") q_cpu+=("$(field "$q" start_cpu_ms)") q_hwm+=("$(field "$q" vmhwm_kb)")
  b_start+=("$(field "$b" start_ms)") b_cpu+=("$(field "$b" start_cpu_ms)") b_hwm+=("$(field "$b" vmhwm_kb)")
  printf '  run %d: quorl %s ms %s KiB, bare %s ms %s KiB\n' "$r" "${q_start[-1]}" "${q_hwm[-1]}" "${b_start[-1]}" "${b_hwm[-1]}"
done

echo "idle:    the programs left alone for $idle s, at the same time, each on its own X server"
pids=()
for which in quorl bare tick; do
  run_probe "$which" --idle-s "$idle" >"$work/idle-$which" &
  pids+=($!)
done
wait "${pids[@]}"
qi=$(cat "$work/idle-quorl")
bi=$(cat "$work/idle-bare")
ti=$(cat "$work/idle-tick")

row() { # label quorl bare
  printf '%-42s %14s %14s %8s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"
}
echo
printf '%-42s %14s %14s %8s\n' "median of $runs (idle: one run)" "quorl" "bare window" "x_floor"
row "start to main window mapped (ms)" "$(median "${q_start[@]}")" "$(median "${b_start[@]}")"
row "CPU time until mapped (ms)" "$(median "${q_cpu[@]}")" "$(median "${b_cpu[@]}")"
row "peak memory VmHWM (KiB)" "$(median "${q_hwm[@]}")" "$(median "${b_hwm[@]}")"

idle_row() { # label key
  local q b t
  q=$(field "$qi" "$2") b=$(field "$bi" "$2") t=$(field "$ti" "$2")
  printf '%-42s %10s %12s %14s %10s\n' "$1" "$q" "$b" "$t" "$(ratio "$q" "$t")"
}
echo
printf '%-42s %10s %12s %14s %10s\n' "idle, CPU s per minute ($idle s)" "quorl" "bare window" "+200 ms timer" "x_timer"
idle_row "process (kernel run time)" idle_cpu_s_per_min
idle_row "process (utime+stime, 10 ms ticks)" idle_ticks_s_per_min
idle_row "its X server (kernel run time)" server_cpu_s_per_min
