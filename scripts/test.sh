#!/usr/bin/env bash
# Builds Quorl and runs the whole test suite twice: first in the normal build, so that
# an ordinary failure shows quickly, then built with AddressSanitizer and UBSan, where
# any memory error, undefined behaviour or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=$(nproc)

# The benchmarks are built (not run) so that they keep compiling.
cmake -S . -B build-test -DQUORL_BUILD_TESTS=ON -DQUORL_BUILD_BENCH=ON >/dev/null
cmake --build build-test -j"$jobs"
# The tests that listen to the Orca screen reader run after the rest, the two side by
# side: each waits for Orca to finish speaking before its next key, which the rest of
# the suite, running beside them, would hold up. Each must pass at its first try; a
# second is only a safety net, and each use of it is said at the end.
orca='^OrcaSpeech\.'
orca_tests() {
  local out rc=0
  out=$(mktemp)
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -R "$orca" --repeat until-pass:2 2>&1 | tee "$out" || rc=$?
  # A test that failed a try is named on a "***Failed" line of ctest's own.
  if grep -qE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: OrcaSpeech\..*(\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception)' "$out"; then
    echo "== RETRY USED: these Orca tests failed a first try (a second try is a net, not a pass):"
    grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: OrcaSpeech\..*(\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception)' "$out" \
      | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).*/   \1/' | sort -u
  else
    echo "== every Orca test passed at its first try"
  fi
  rm -f "$out"
  return "$rc"
}
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" -E "$orca")
(cd build-test && orca_tests)

echo "== the same suite under AddressSanitizer and UndefinedBehaviorSanitizer"
# Set before the build too: the test lists are read by running the test programs.
# Qt is built without frame pointers, so the fast unwinder's stacks end at Qt's first
# frame; the full unwinder gives whole stacks, which the leak suppressions need.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks that are Qt's own; each line of the file says why.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
cmake -S . -B build-asan -DQUORL_BUILD_TESTS=ON -DQUORL_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" -E "$orca"
orca_tests
