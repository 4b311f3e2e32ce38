#!/usr/bin/env bash
# Under a service manager (a datagram socket named by NOTIFY_SOCKET, as systemd gives a
# Type=notify unit): "ready" once the port search has ended, a watchdog ping as monitoring
# gets on, and pings still while the inverter is silent and the line is being recovered:
# a logger waiting out a dead line is not hung.
set -u
program=$1 simulator=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2> /dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
export PELORANE_TEST_CLOCK_SCALE=10
result=0
fail() { echo "$1" >&2; result=1; }
pings() { grep -c '^WATCHDOG=1$' notify.txt; }
# Waits up to 30 s until there are at least $1 pings.
await_pings() {
    for _ in $(seq 300); do (($(pings) >= $1)) && return 0; sleep 0.1; done
    return 1
}

python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
with open(sys.argv[2], "a", buffering=1) as out:
    while True:
        out.write(s.recv(512).decode().replace("\n", " ") + "\n")
' "$work/notify" "$work/notify.txt" &
pids+=($!)
"$simulator" --type 2 --link "$work/inverter" > sim.txt 2>&1 &
sim=$!
pids+=($sim)
for _ in $(seq 50); do [[ -S $work/notify && -e $work/inverter ]] && break; sleep 0.1; done
touch notify.txt

NOTIFY_SOCKET=$work/notify "$program" --headless --port "$work/inverter" > out.txt 2> err.txt &
pids+=($!)
await_pings 3 || fail "fewer than 3 pings in 30 s of monitoring"
[[ $(grep -c '^READY=1' notify.txt) -eq 1 ]] || fail "ready was not said once"
grep -q '^READY=1 STATUS=monitoring$' notify.txt || fail "ready did not say monitoring"

kill -STOP "$sim"
before=$(pings)
await_pings $((before + 3)) || fail "no pings while the line was silent and recovered"
kill -CONT "$sim"

[[ $result -eq 0 ]] || { cat notify.txt out.txt err.txt >&2; }
exit $result
