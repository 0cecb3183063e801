#!/usr/bin/env bash
# Builds Quorl and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
# The benchmarks are built (not run) so that they keep compiling.
cmake -S . -B build-test -DQUORL_BUILD_TESTS=ON -DQUORL_BUILD_BENCH=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
