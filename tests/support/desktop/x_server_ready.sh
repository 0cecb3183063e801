# Sourced by the shell harnesses that start Xvfb -displayfd.
# x_server_ready DISPLAY WIDTHxHEIGHT SECONDS: waits until a client of this user connects
# to DISPLAY and finds there the screen of that size, so the server reached is the one
# started and it takes clients; else says on stderr what was not ready and fails.
x_server_ready() {
    _seen="no connection could be opened"
    _end=$(( $(date +%s) + $3 ))
    while :; do
        if _info=$(xdpyinfo -display "$1" 2>/dev/null); then
            _size=$(printf '%s\n' "$_info" | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p' | head -n1)
            [ "$_size" = "$2" ] && return 0
            _seen="its screen is $_size, not the $2 started: another server answers there"
        fi
        [ "$(date +%s)" -lt "$_end" ] || break
        sleep 0.05
    done
    echo "Xvfb named $1, but within $3 s $_seen" >&2
    return 1
}
