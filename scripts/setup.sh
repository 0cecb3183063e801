#!/usr/bin/env bash
# Installs the Debian packages Quorl needs to build, run and test, when missing.
# Usage: scripts/setup.sh run|test|fuzz
set -euo pipefail

run_packages=(cmake g++ make qt6-base-dev libx11-dev libcups2-dev fonts-liberation)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev poppler-utils cups-daemon)
# libFuzzer and the sanitizer runtimes come with clang.
fuzz_packages=(clang-14 libclang-rt-14-dev)

wanted=("${run_packages[@]}")
case "${1:-run}" in
  test) wanted+=("${test_packages[@]}") ;;
  fuzz) wanted+=("${fuzz_packages[@]}") ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
