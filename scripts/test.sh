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
# The test that listens to the Orca screen reader runs on its own after the rest, and is
# tried up to three times: Orca, on a loaded machine, now and then drops an
# announcement it otherwise speaks (each try's output says what it missed).
orca='^OrcaSpeech\.'
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" -E "$orca")
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R "$orca" --repeat until-pass:3)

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
# Without the Orca test: it listens for speech, which the normal half checks; here Orca
# misses the clock's switch more often than not, while the readings it would speak are
# checked through AT-SPI in this half too.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" -E "$orca"
