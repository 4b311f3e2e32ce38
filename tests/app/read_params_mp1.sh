#!/usr/bin/env bash
# --read-params on the three-phase build: both pages are printed after one whole cycle of
# each; --set and --standard write through "Set All Pars" and read back; --set-clock sets
# the inverter's clock to the local time and prints the clock read back.
set -u
program=$1
simulator=$2
work=$(mktemp -d)
cd "$work"
# Writes leave a settings backup and a journal record in the data folder: keep them here.
export XDG_DATA_HOME="$work/data"
# The program and its simulators run on a clock ten times as fast: the same exchanges,
# paced by the same ticks and time-outs, in a tenth of the time.
export PELORANE_TEST_CLOCK_SCALE=10
result=0
fail() { echo "$1" >&2; result=1; }

timeout 120 "$program" --read-params --simulate > out.txt 2> err.txt
status=$?
[[ $status -eq 0 ]] || fail "exit status $status on a working inverter"
grep -qx '\[Read Par.\]' out.txt || fail "no live page"
grep -qx '\[Par. Set\]' out.txt || fail "no settings page"
grep -qE '^S\.N\.: [0-9]{12}$' out.txt || fail "no serial number line"
grep -qE '^Power factor: [0-9]\.[0-9]{2}' out.txt || fail "no power factor line"
grep -qE '^VacHigh\(V\): [0-9]+\.[0-9]$' out.txt || fail "no trip voltage line"
grep -qE '^STD: AS4777 +$' out.txt || fail "no standard name line"
[[ $result -eq 0 ]] || { cat out.txt; cat err.txt >&2; }

"$simulator" --family 1 --type 2 --link "$work/inverter" > sim.txt 2>&1 &
sim=$!
for _ in $(seq 50); do [[ -e "$work/inverter" ]] && break; sleep 0.1; done
timeout 120 "$program" --port "$work/inverter" --standard VDE-0126 --set "VacHigh(V)=260" \
    > out2.txt 2> err2.txt
status=$?
[[ $status -eq 0 ]] || fail "exit status $status for a write that should work"
timeout 120 "$program" --port "$work/inverter" --read-params > out3.txt 2> err3.txt
grep -qx 'VacHigh(V): 260.0' out3.txt || fail "the written value did not stay"
grep -qE '^STD: VDE-0126 +$' out3.txt || fail "the standard did not stay"
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG \
    timeout 120 "$program" --port "$work/inverter" --set "VacHigh(V)=400" > out4.txt 2> err4.txt
status=$?
[[ $status -ne 0 && $status -ne 124 ]] || fail "exit status $status for a refused value"
grep -qi 'nothing was sent' err4.txt || fail "no refusal for a value out of range"
# The field by name, its bounds as its editor shows them (the lower one is VacLow's value).
grep -qxE 'VacHigh\(V\) must be between [0-9]+\.[0-9] and 310\.0' err4.txt || fail "the refusal does not name the field"
timeout 120 "$program" --port "$work/inverter" --set-clock > out5.txt 2> err5.txt
status=$?
[[ $status -eq 0 ]] || fail "exit status $status for the clock"
year=$(date +%Y)
grep -qE "^Real time: [A-Z][a-z]+day, [A-Z][a-z]+ [0-9]{2}, ($year|$((year + 1))) [0-9:]{8}$" out5.txt \
    || fail "the clock did not read back"
kill "$sim"
wait "$sim" 2> /dev/null
[[ $result -eq 0 ]] || { cat err2.txt err3.txt err4.txt err5.txt >&2; grep -E '^(VacHigh|STD|Real time)' out3.txt out5.txt >&2; }

rm -rf "$work"
exit $result
