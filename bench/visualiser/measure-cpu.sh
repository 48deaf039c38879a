#!/usr/bin/env bash
# CPU share of the bundle's handscope (user + system time over wall time, in % of one
# core): while it tracks two hands at 110 frames a second in its 800 x 600 window, and
# while idle with no tracking service to reach. Runs on a private Xvfb; prints the
# simulator's and the X server's own shares beside it, since Mesa's software renderer
# draws inside handscope and hands each finished frame to the server.
#
#   bench/visualiser/measure-cpu.sh [seconds]      (default 20 per measurement)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${HANDSCOPE_BUILD_DIR:-$root/build}
seconds=${1:-20}
app=$build/handscope.app/bin/handscope
sim=$build/tools/handsim
[ -x "$app" ] && [ -x "$sim" ] || { echo "build handscope and handsim first" >&2; exit 1; }

source "$root/scripts/lib/xvfb.sh"
start_private_xvfb
work=$(mktemp -d)
pids=()
cleanup() {
    # NOTE: each pid on its own: a bare wait would also wait for the private Xvfb.
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
    stop_private_xvfb
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks (fields 14 and 15 after the command name).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# utime + stime of each thread of a process, as lines "name ticks", summed by name
# (llvmpipe's rasteriser threads, llvmpipe-N, count as one).
thread_ticks() {
    for stat in /proc/"$1"/task/*/stat; do
        sed -E 's/^[0-9]+ \((.*)\) /\1 /; s/^(llvmpipe)-[0-9]+/\1/' "$stat" 2>/dev/null |
            awk '{ print $1, $13 + $14 }'
    done | awk '{ t[$1] += $2 } END { for (n in t) print n, t[n] }'
}

# share PID... : the CPU share of each process over the next $seconds seconds; the
# first process's threads are itemised on standard error.

share() {
    local before=() after=() t0 t1 i
    for pid in "$@"; do before+=("$(cpu_ticks "$pid")"); done
    thread_ticks "$1" >"$work/threads.before"
    t0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(date +%s.%N)
    for pid in "$@"; do after+=("$(cpu_ticks "$pid")"); done
    thread_ticks "$1" >"$work/threads.after"
    join <(sort "$work/threads.before") <(sort "$work/threads.after") |
        awk -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
            '{ printf "    thread %-16s %.1f%%\n", $1, ($3 - $2) / hz / (t1 - t0) * 100 }' >&2
    for i in "${!before[@]}"; do
        awk -v a="${before[$i]}" -v b="${after[$i]}" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
            'BEGIN { printf "%.1f%%", (b - a) / hz / (t1 - t0) * 100 }'
        [ "$i" -lt $(($# - 1)) ] && printf " "
    done
    echo
}

# Tracking: the simulator with two hands (one holding a tool) at 110 frames a second.
"$sim" --port 0 --hands 2 --tool --rate 110 >"$work/sim.out" 2>&1 &
simpid=$!
pids+=($simpid)
for _ in $(seq 100); do grep -q '^listening ' "$work/sim.out" && break; sleep 0.1; done
port=$(awk '/^listening /{print $3; exit}' "$work/sim.out")
LEAP_SERVICE_ADDRESS=127.0.0.1:$port "$app" 2>"$work/app-tracking.log" &
apppid=$!
pids+=($apppid)
for _ in $(seq 100); do grep -q '] Connected' "$work/app-tracking.log" && break; sleep 0.1; done
grep -q '] Connected' "$work/app-tracking.log" || { echo "handscope did not connect" >&2; exit 1; }
sleep 2
read -r app_share sim_share x_share < <(share "$apppid" "$simpid" "$HANDSCOPE_XVFB_PID")
echo "tracking two hands at 110 frames/s, 800x600: handscope $app_share (handsim $sim_share, Xvfb $x_share)"
kill "$apppid" "$simpid"
wait "$apppid" "$simpid" 2>/dev/null || true
pids=()

# Idle: nothing serves the address, so the library keeps retrying in the background.
LEAP_SERVICE_ADDRESS=127.0.0.1:9 "$app" 2>"$work/app-idle.log" &
apppid=$!
pids+=($apppid)
for _ in $(seq 100); do grep -q '] Initialized' "$work/app-idle.log" && break; sleep 0.1; done
sleep 2
read -r app_share x_share < <(share "$apppid" "$HANDSCOPE_XVFB_PID")
echo "idle, no service: handscope $app_share (Xvfb $x_share)"
