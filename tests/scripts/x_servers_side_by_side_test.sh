#!/bin/bash
# Many Xvfb -displayfd servers started side by side, as the suite starts them, each
# followed at once by x_server_ready: every client must reach the very server it started
# (told apart by a screen width of its own). As root a third of them run with a /tmp of
# their own, as in a package testbed or a fresh root, whose display numbers the host's
# /tmp does not show, and a third are checked by another user (nobody).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in Xvfb xdpyinfo unshare setpriv; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh test installs it)" >&2; exit 1; }
done
# Outside /tmp, and the check's own text held in the environment: a server with a /tmp
# of its own sees neither this run's /tmp nor a checkout that lies under it.
work=$(mktemp -d /dev/shm/x-side-by-side.XXXXXX 2>/dev/null || mktemp -d /var/tmp/x-side-by-side.XXXXXX)
ready_check=$(cat "$here/support/desktop/x_server_ready.sh")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
count=${1:-30}

one() {  # index mode
  local out="$work/$1" width=$((640 + $1)) pid display
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${width}x480x24" 3>"$out.display" 2>"$out.log" &
  pid=$!
  for _ in $(seq 600); do [ -s "$out.display" ] || ! kill -0 $pid 2>/dev/null && break; sleep 0.05; done
  display=":$(head -n1 "$out.display")"
  if [ "$2" = other-user ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
      sh -c "eval \"\$ready_check\"; x_server_ready '$display' ${width}x480 30" 2>"$out.why"
  else
    (eval "$ready_check"; x_server_ready "$display" "${width}x480" 30) 2>"$out.why"
  fi && echo ok >"$out.result" || echo "server $1 ($2) on $display: $(cat "$out.why")" >"$out.result"
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
}
export -f one
export work here ready_check

# A container may give root no mount namespace: then no server gets a /tmp of its own.
private_tmp=no
[ "$(id -u)" -eq 0 ] && unshare -m bash -c 'mount --make-rprivate / && mount -t tmpfs tmpfs /tmp' 2>/dev/null &&
  private_tmp=yes
for i in $(seq 1 "$count"); do
  mode=host
  if [ "$(id -u)" -eq 0 ]; then
    case $((i % 3)) in
      1) [ $private_tmp = yes ] && mode=private-tmp ;;
      2) mode=other-user ;;
    esac
  fi
  if [ $mode = private-tmp ]; then
    unshare -m bash -c 'mount --make-rprivate / && mount -t tmpfs tmpfs /tmp && one "$0" private-tmp' "$i" &
  else
    bash -c 'one "$0" "$1"' "$i" $mode &
  fi
done
wait

failed=0
for i in $(seq 1 "$count"); do
  result=$(cat "$work/$i.result" 2>/dev/null || echo "server $i: no result")
  [ "$result" = ok ] || { echo "$result" >&2; failed=1; }
done
[ $failed -eq 0 ] && echo "$count servers side by side: each client reached its own"
exit $failed
