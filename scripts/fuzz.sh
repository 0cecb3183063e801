#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan) and runs each
# for a bounded time, starting from the seeds in fuzz/corpus/<target>/.
#
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]
#   seconds default to 60 (or QUORL_FUZZ_SECONDS); targets default to all of them.
#   QUORL_FUZZ_RUNS=N stops each target after N inputs instead (the seconds still bound
#   it), for a run of a known size: QUORL_FUZZ_RUNS=2000000 scripts/fuzz.sh 3600 dice_notation_fuzz.
# Any finding (crash, sanitizer report, broken invariant, hang, leak) fails the run;
# the input that shows it is kept in build-fuzz/findings/<target>/. Inputs the fuzzer
# found interesting are kept in build-fuzz/corpus/<target>/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh fuzz

seconds=${1:-${QUORL_FUZZ_SECONDS:-60}}
shift || true
case "$seconds" in
  ''|*[!0-9]*) echo "seconds must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac
runs=()
if [ -n "${QUORL_FUZZ_RUNS:-}" ]; then
  case "$QUORL_FUZZ_RUNS" in
    *[!0-9]*) echo "QUORL_FUZZ_RUNS must be a whole number, not '$QUORL_FUZZ_RUNS'" >&2; exit 2 ;;
  esac
  runs=(-runs="$QUORL_FUZZ_RUNS")
fi

clang=$(scripts/setup.sh clang-version)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER="clang++-$clang" -DQUORL_FUZZ=ON \
  -DQUORL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_targets

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for t in build-fuzz/fuzz/*_fuzz; do targets+=("$(basename "$t")"); done
fi

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
  exe=build-fuzz/fuzz/$t
  [ -x "$exe" ] || { echo "no such fuzz target: $t" >&2; exit 2; }
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$work" "$findings"
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  echo "== $t: ${seconds}s"
  if ! "$exe" "$work" "fuzz/corpus/$t" "${dict[@]}" "${runs[@]}" -max_total_time="$seconds" -timeout=20 \
      -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$findings/" >"build-fuzz/$t.log" 2>&1; then
    tail -n 40 "build-fuzz/$t.log"
    echo "FINDING in $t: see build-fuzz/$t.log and $findings/" >&2
    failed+=("$t")
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "build-fuzz/$t.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "no findings"
