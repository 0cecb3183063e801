#!/usr/bin/env bash
# The suite's labels as ctest reads them: every test has at least one, so that the labels
# together run the whole suite, and `fast` no other but `long`; each test file that starts a private print server has its
# tests that do labelled `print`, and every test of tests/print/ is; each that starts an X
# server has its tests labelled `desktop` or `screenreader`.
# Usage: test_labels_test.sh <ctest> <build folder> <tests' source folder>
set -uo pipefail
ctest=$1
build=$2
src=$3
labels='^(fast|desktop|screenreader|print|package|long)$'

count() { "$ctest" --test-dir "$build" -N "$@" | sed -n 's/^Total Tests: //p'; }
names() { "$ctest" --test-dir "$build" -N "$@" | sed -nE 's/^ *Test +#[0-9]+: //p'; }
# The suites a test file defines, as a ctest name pattern (a parameterized suite's name
# follows its instantiation's and a slash).
suites() {
  local s
  s=$(grep -ohE '^ *TEST(_F|_P)? *\( *[A-Za-z0-9_]+' "$@" | sed -E 's/.*\( *//' | sort -u | paste -sd'|')
  [ -n "$s" ] && echo "(^|[./])($s)\\."
}

failed=0
total=$(count)
if [ -z "$total" ] || [ "$total" -eq 0 ]; then
  echo "ctest lists no tests in $build"
  exit 1
fi
unlabelled=$(count -LE "$labels")
if [ "$unlabelled" != 0 ]; then
  echo "$unlabelled of $total tests have none of the labels:"
  names -LE "$labels" | sed 's/^/   /'
  failed=1
fi
# `fast` is what needs none of the others' servers.
both=$(comm -12 <(names -L '^fast$' | sort) <(names -L '^(desktop|screenreader|print|package)$' | sort))
if [ -n "$both" ]; then
  echo "labelled fast and one of desktop, screenreader, print, package:"
  echo "$both" | sed 's/^/   /'
  failed=1
fi
for l in fast desktop screenreader print package long; do
  echo "$l: $(count -L "^$l\$")"
done
echo "all: $total"

# `want` (a label pattern) for some test of every file under the tests' folder that
# names `what`, outside the helpers that define it.
check() {
  local want=$1 what=$2 file pattern
  while IFS= read -r file; do
    pattern=$(suites "$file") || continue
    if [ "$(count -R "$pattern" -L "$want")" = 0 ]; then
      echo "${file#"$src"/} starts $3, and none of its tests is labelled ${want//[\^\$]/}"
      failed=1
    fi
  done < <(grep -rlE --include='*_test.cpp' "$what" "$src")
}
check '^print$' 'PrivateCupsServer|SilentPrintServer|IppRelay' 'a private print server'
check '^(desktop|screenreader)$' 'PrivateXDesktop|SKIP_WITHOUT_DESKTOP|"Xvfb"' 'an X server'

if [ -d "$src/print" ]; then
  mapfile -t files < <(find "$src/print" -name '*_test.cpp')
  if [ "${#files[@]}" -gt 0 ] && pattern=$(suites "${files[@]}"); then
    if [ "$(count -R "$pattern" -LE '^print$')" != 0 ]; then
      echo "tests of tests/print/ not labelled print:"
      names -R "$pattern" -LE '^print$' | sed 's/^/   /'
      failed=1
    fi
  fi
fi
exit "$failed"
