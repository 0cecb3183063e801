#!/usr/bin/env bash
# An evening at the table against the real program: a private X server (Xvfb) with a
# window manager (openbox), the program started as a user starts it, and every tool
# used through the mouse and keyboard as a game master uses it: fights (GENERATE and
# RESET on a full roster), dice rolls, characters rolled and printed to a PDF file,
# the clock panel switched, each tool window opened and closed again and again. After
# each phase it prints the program's resident memory, heap in use, open files,
# threads and X resources; at the end, how long CLOSE took to end the program.
#
# Needs Xvfb, xdpyinfo, openbox, xdotool (input), xrestop (X resources) and gdb (the heap in
# use, read in the program with malloc_stats): Debian packages xvfb, x11-utils, openbox,
# xdotool, xrestop, gdb. And a build of the program (scripts/test.sh makes build-test).
#
# usage: scripts/soak.sh [--build DIR] [--rounds N] [--heaptrack FILE]
#   --build DIR       the build whose program is run (default: build-test)
#   --rounds N        actions per phase (default 200; openings and closings: N/2 each)
#   --heaptrack FILE  run the program under heaptrack, its record in FILE.zst
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-test"
rounds=200
heaptrack_out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --heaptrack) heaptrack_out="$2"; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
program="$build/quorl/quorl"
[ -x "$program" ] || { echo "missing $program: build the program first" >&2; exit 1; }
tools=(Xvfb xdpyinfo openbox xdotool xrestop gdb)
[ -n "$heaptrack_out" ] && tools+=(heaptrack)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (Debian package: see the head of $0)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program in a folder of our own (it writes its settings beside itself),
# a home of its own, and no print server: the sheets go to a PDF file.
mkdir "$work/program" "$work/home"
cp "$program" "$(dirname "$program")/quorl_desktop.so" "$work/program/"
cp "$(dirname "$program")"/*.DTA "$work/program/" 2>/dev/null || true
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work"
export CUPS_SERVER=/dev/null/no-print-server
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
pdf="$work/sheet.pdf"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
. "$(dirname "$0")/../tests/support/desktop/x_server_ready.sh"
x_server_ready "$DISPLAY" 1280x1024 30 || { cat "$work/xvfb.log" >&2; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

launcher=()
[ -n "$heaptrack_out" ] && launcher=(heaptrack -o "$heaptrack_out")
started=$(date +%s.%N)
${launcher[@]+"${launcher[@]}"} "$work/program/quorl" >"$work/program.out" 2>"$work/program.err" &
launched=$!
pids+=($launched)

# The window with this exact title, once it is mapped.
window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }
gone() { # title: waits until no window shows it
  for _ in $(seq 500); do xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0; sleep 0.01; done
  echo "the window \"$1\" did not close" >&2; exit 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
main=$(window "Quorl for Windows 1.2")
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "main window up after %.2f s\n", b - a }'
# The program itself: under heaptrack, the child heaptrack started.
pid=$launched
if [ -n "$heaptrack_out" ]; then
  for _ in $(seq 100); do
    pid=$(pgrep -P "$launched" -f "$work/program/quorl" | head -n1 || true)
    [ -n "$pid" ] && break; sleep 0.1
  done
fi

# The design places of the controls clicked, in each window's own coordinates.
main_combat=(69 357) main_npc=(151 357) main_dice=(233 357) main_close=(561 357) main_clock=(318 404)
combat_ok=(483 28) combat_auto=(135 280) combat_hd=(40 281) combat_qty=(40 321)
combat_generate=(179 305) combat_reset_all=(475 261)
dice_ok=(569 21) dice_roll=(449 322)
npc_ok=(589 34) npc_setup=(589 208) npc_print=(589 252) npc_roll=(589 422)

open_tool() { # button-x button-y title -> the tool window
  click "$main" "$1" "$2"
  window "$3"
}
close_tool() { # window ok-x ok-y title
  click "$1" "$2" "$3"
  gone "$4"
}
type_number() { # window x y text
  click "$1" "$2" "$3"
  xdotool key ctrl+a
  xdotool type "$4"
  xdotool key Tab
}

heap_in_use() {
  : >"$work/program.err"
  gdb -batch -nx -p "$pid" -ex 'call (void) malloc_stats()' >/dev/null 2>&1 || true
  awk '/^Total/ { total = 1 } total && /in use bytes/ { print $NF; exit }' "$work/program.err"
}
x_resources() { # the program's block of xrestop's list: by its process, or by its name
  xrestop -b -m 1 2>/dev/null | awk -v pid="$pid" '
    /^[0-9]+ - / { mine = index($0, "PID: " pid " ") > 0 || ($0 ~ /[Qq]uorl/ && $0 !~ /PID: [0-9]/); next }
    mine && /windows/ { w = $3 } mine && /^\tpixmaps/ { p = $3 } mine && /pictures/ { pi = $3 }
    mine && /GCs/ { g = $3 } mine && /total bytes/ { t = $4; printf "%s windows, %s pixmaps, %s pictures, %s GCs, %s bytes", w, p, pi, g, t; exit }'
}
printf '%-34s %6s %10s %12s %6s %8s  %s\n' "phase" "s" "RSS KiB" "heap in use" "files" "threads" "X resources"
phase_start=$(date +%s.%N)
report() {
  sleep 0.5
  local rss threads files heap
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
  threads=$(awk '/^Threads/ { print $2 }' "/proc/$pid/status")
  files=$(ls "/proc/$pid/fd" | wc -l)
  heap=$(heap_in_use)
  local took
  took=$(awk -v a="$phase_start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  printf '%-34s %6s %10s %12s %6s %8s  %s\n' "$1" "$took" "$rss" "$heap" "$files" "$threads" "$(x_resources)"
  phase_start=$(date +%s.%N)
}

# Does `action` a fifth of the phase's times, reports, then does it the rest and
# reports again: after the warm-up, the two rows should be the same.
twice() { # action label [count]
  local count=${3:-$rounds} i
  local first=$((count / 5 > 0 ? count / 5 : 1))
  for ((i = 0; i < first; i++)); do "$1"; done
  report "$2 $first"
  for ((i = first; i < count; i++)); do "$1"; done
  report "$2 $count"
}

report "started"

w=$(open_tool "${main_combat[@]}" "Quorl : Combat")
click "$w" "${combat_auto[@]}"
type_number "$w" "${combat_hd[@]}" 50
type_number "$w" "${combat_qty[@]}" 24
fight() { click "$w" "${combat_generate[@]}"; click "$w" "${combat_reset_all[@]}"; }
twice fight "combat: GENERATE/RESET"
close_tool "$w" "${combat_ok[@]}" "Quorl : Combat"
report "combat closed"

w=$(open_tool "${main_dice[@]}" "Quorl : Dice Roller")
roll_dice() { click "$w" "${dice_roll[@]}"; }
twice roll_dice "dice: ROLL"
close_tool "$w" "${dice_ok[@]}" "Quorl : Dice Roller"

w=$(open_tool "${main_npc[@]}" "Quorl : NPC Generator")
roll_npc() { click "$w" "${npc_roll[@]}"; }
twice roll_npc "generator: ROLL"
# The printer set-up: the PDF file, then OK.
click "$w" "${npc_setup[@]}"
s=$(window "Printer Setup")
# Keys go where the focus is: to the dialog once the window manager has made it active.
for _ in $(seq 500); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$s" ] && break; sleep 0.01; done
xdotool key alt+f ctrl+a
xdotool type "$pdf"
xdotool key Return
gone "Printer Setup"
prints=$((rounds / 20 > 0 ? rounds / 20 : 1))
for ((i = 0; i < prints; i++)); do
  rm -f "$pdf"
  # Two clicks closer than a double click's interval print one sheet.
  sleep 0.5
  click "$w" "${npc_print[@]}"
  for _ in $(seq 3000); do [ -s "$pdf" ] && break; sleep 0.02; done
  [ -s "$pdf" ] || { echo "no PDF after PRINT; the program said:" >&2; cat "$work/program.err" >&2; ls -la "$work" >&2; xwininfo -root -tree | grep -i quorl >&2; exit 1; }
done
close_tool "$w" "${npc_ok[@]}" "Quorl : NPC Generator"
report "generator: $prints sheets printed"

switch_clock() { click "$main" "${main_clock[@]}"; }
twice switch_clock "clock: switches"

open_and_close() { w=$(open_tool "${at[@]}" "$title"); close_tool "$w" "${ok[@]}" "$title"; }
for which in dice npc combat; do
  case $which in
    dice) at=("${main_dice[@]}") ok=("${dice_ok[@]}") title="Quorl : Dice Roller" ;;
    npc) at=("${main_npc[@]}") ok=("${npc_ok[@]}") title="Quorl : NPC Generator" ;;
    combat) at=("${main_combat[@]}") ok=("${combat_ok[@]}") title="Quorl : Combat" ;;
  esac
  twice open_and_close "$title: openings" $((rounds / 2))
done

# Qt's painting spreads large fills over a pool of threads, as many as there are cores,
# each with an event queue of its own (an open eventfd); a thread left idle for 30 s ends.
sleep 35
report "left alone for 35 s"

# CLOSE to the end of the process.
t0=$(date +%s%N)
click "$main" "${main_close[@]}"
# The process is our child: it has ended when it is gone or a zombie.
ended() { [ ! -e "/proc/$pid" ] || grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; }
for _ in $(seq 2000); do ended && break; sleep 0.005; done
t1=$(date +%s%N)
wait "$launched" 2>/dev/null || true
echo "CLOSE to exit: $(((t1 - t0) / 1000000)) ms"
[ -n "$heaptrack_out" ] && echo "heaptrack record: $(ls "$heaptrack_out"* 2>/dev/null)"
exit 0
