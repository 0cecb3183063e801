#!/usr/bin/env bash
# Both README commands, run by a user who is not root and has no sudo, on a machine that
# lacks every package: each names the packages and the one command that installs them,
# and stops with a failure before anything is built.
# Usage: setup_without_root_test.sh <source folder>
set -uo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bin=$tmp/bin
mkdir "$bin"
# Only these commands exist: no sudo, and the rest are stand-ins.
for c in bash dirname grep cat nproc sed; do ln -s "$(command -v "$c")" "$bin/$c"; done
printf '#!%s\n[ "${1:-}" = -u ] && echo 1000 || echo user\n' "$(command -v bash)" >"$bin/id"
printf '#!%s\nexit 1\n' "$(command -v bash)" >"$bin/dpkg-query"
for c in cmake apt-get su; do printf '#!%s\ntouch "%s/ran-%s"\n' "$(command -v bash)" "$tmp" "$c" >"$bin/$c"; done
chmod +x "$bin"/*

failed=0
for cmd in scripts/run.sh scripts/test.sh; do
  out=$(cd "$src" && env -i PATH="$bin" HOME="$tmp" bash "$cmd" 2>&1)
  rc=$?
  problem=()
  [ "$rc" -ne 0 ] || problem+=("exit status 0")
  grep -q 'qt6-base-dev' <<<"$out" || problem+=("no package named")
  [ "$cmd" = scripts/test.sh ] && ! grep -q 'libgtest-dev' <<<"$out" && problem+=("test packages not named")
  grep -q "su -c 'apt-get update && apt-get install -y --no-install-recommends .*qt6-base-dev" <<<"$out" \
    || problem+=("no install command")
  grep -q 'command not found' <<<"$out" && problem+=("a command was missing")
  for c in cmake apt-get su; do [ -e "$tmp/ran-$c" ] && problem+=("ran $c"); done
  rm -f "$tmp"/ran-*
  if [ ${#problem[@]} -gt 0 ]; then
    echo "FAIL $cmd: ${problem[*]}"
    echo "--- its output (exit $rc):"
    echo "$out"
    failed=1
  else
    echo "ok   $cmd (exit $rc)"
  fi
done
exit $failed
