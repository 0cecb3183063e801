#!/usr/bin/env bash
# Renders every window into docs/ for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake -S . -B build-test -DQUORL_BUILD_TESTS=ON >/dev/null
cmake --build build-test -j"$(nproc)" --target quorl_screenshots
QT_QPA_PLATFORM=offscreen build-test/tools/quorl_screenshots docs
