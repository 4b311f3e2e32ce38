#!/usr/bin/env bash
# The program started on its built-in simulator connects and reports a monitoring cycle
# within 15 seconds, from any working directory, and stops cleanly on SIGINT. The simulated
# day starts at noon, so the inverter gives power at any hour. The program keeps the
# machine's clock here: its pacing by that clock is tested.
set -u
set -m  # the job gets SIGINT at its default, not ignored as a script's background job
program=$1
work=$(mktemp -d)
cd "$work"
"$program" --headless --simulate --sim-start 12:00 > out.txt 2> err.txt &
pid=$!
cycle='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  Pac [0-9.]+ W  Etoday [0-9.]+ kWh'
for _ in $(seq 150); do
    grep -qE "$cycle" out.txt && break
    sleep 0.1
done
kill -INT "$pid"
wait "$pid"
status=$?
cat out.txt
result=0
grep -q '^Connected$' out.txt || { echo "no connection within 15 s" >&2; result=1; }
grep -qE "$cycle" out.txt || { echo "no monitoring cycle within 15 s" >&2; result=1; }
grep -E "$cycle" out.txt | grep -qvE '  Pac 0\.0+ W' || { echo "no power at the simulated noon" >&2; result=1; }
[[ $status -eq 0 ]] || { echo "exit status $status after SIGINT" >&2; result=1; }
[[ $result -eq 0 ]] || cat err.txt >&2
rm -rf "$work"
exit $result
