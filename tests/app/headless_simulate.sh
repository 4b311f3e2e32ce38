#!/usr/bin/env bash
# The program started on its built-in simulator connects and reports a monitoring cycle
# within 15 seconds, from any working directory, and stops cleanly on SIGINT.
set -u
set -m  # the job gets SIGINT at its default, not ignored as a script's background job
program=$1
work=$(mktemp -d)
cd "$work"
"$program" --headless --simulate > out.txt 2> err.txt &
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
[[ $status -eq 0 ]] || { echo "exit status $status after SIGINT" >&2; result=1; }
[[ $result -eq 0 ]] || cat err.txt >&2
rm -rf "$work"
exit $result
