#!/usr/bin/env bash
# --read-params against the simulator: the whole page is printed as "label: value" lines
# with exit status 0; an inverter that stops answering the page's reads ends with the
# time-out text and a status that is not 0.
set -u
program=$1
simulator=$2
work=$(mktemp -d)
cd "$work"
result=0
fail() { echo "$1" >&2; result=1; }

timeout 120 "$program" --read-params --simulate > out.txt 2> err.txt
status=$?
[[ $status -eq 0 ]] || fail "exit status $status on a working inverter"
grep -qx 'SN: 123456789012' out.txt || fail "no serial number line"
grep -qx 'State: Inverting' out.txt || fail "no state line"
grep -qE '^Vac high-voltage\(V\): [0-9]+\.[0-9]$' out.txt || fail "no trip voltage line"
grep -qx 'Fault: none' out.txt || fail "no fault line"
[[ $result -eq 0 ]] || { cat out.txt; cat err.txt >&2; }

"$simulator" --type 2 --ignore-from 40201 --link "$work/inverter" > sim.txt 2>&1 &
sim=$!
for _ in $(seq 50); do [[ -e "$work/inverter" ]] && break; sleep 0.1; done
timeout 120 "$program" --read-params --port "$work/inverter" > out2.txt 2> err2.txt
status=$?
kill "$sim"
wait "$sim" 2> /dev/null
[[ $status -ne 0 && $status -ne 124 ]] || fail "exit status $status when the page gets no reply"
grep -q 'Time out. Not recieved a respond message' err2.txt || fail "no time-out text"
grep -q ': ' out2.txt && grep -q '^SN: ' out2.txt && fail "values printed after a time-out"
[[ $result -eq 0 ]] || { cat out2.txt; cat err2.txt >&2; }
rm -rf "$work"
exit $result
