#!/usr/bin/env bash
# --read-params against the simulator: the whole page is printed as "label: value" lines
# with exit status 0; an inverter that stops answering the page's reads ends with the
# time-out text and a status that is not 0. --set and --standard write as a user would.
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

# From a copy, so that a history file it wrote would land in bin/hisdata: a parameter run
# writes none.
mkdir bin
cp "$program" bin/
timeout 120 "bin/$(basename "$program")" --read-params --simulate > out.txt 2> err.txt
status=$?
[[ -z $(ls -A bin/hisdata 2> /dev/null) ]] || fail "a parameter run wrote history: $(ls bin/hisdata)"

[[ $status -eq 0 ]] || fail "exit status $status on a working inverter"
grep -qx 'SN: 123456789012' out.txt || fail "no serial number line"
# The simulated day follows the clock: at night the inverter waits or connects.
grep -qxE 'State: (Standby|Inverting|Connecting|Waiting)' out.txt || fail "no state line"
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
# Writing: a refused value sends nothing, its refusal in the locale's language; an accepted
# one and a standard are written, read back, and stay in the inverter for the next reading.
"$simulator" --type 2 --link "$work/writable" > sim2.txt 2>&1 &
sim=$!
for _ in $(seq 50); do [[ -e "$work/writable" ]] && break; sleep 0.1; done
timeout 120 "$program" --port "$work/writable" --read-params > before.txt 2> before-err.txt
trip_before=$(grep '^Vac high-voltage(V): ' before.txt)
[[ -n $trip_before ]] || fail "no trip voltage read before the refused values"
english='Vac high-voltage(V) must be between 208.0 and 310.0'
chinese='请输入一个在 208 和 310 之间的整数。'
for locale in english chinese; do
    if [[ $locale == english ]]; then
        env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG \
            timeout 120 "$program" --port "$work/writable" --set vacHigh=999 > out3.txt 2> err3.txt
        status=$?
        prompt=$english
        nothing_sent="Nothing was sent: $english"
    else
        LANGUAGE=zh_CN timeout 120 "$program" --port "$work/writable" --set vacHigh=999 > out3.txt 2> err3.txt
        status=$?
        prompt=$chinese
        nothing_sent="未发送任何数据：$chinese"
    fi
    [[ $status -ne 0 && $status -ne 124 ]] || fail "$locale: exit status $status for a refused value"
    grep -qxF "$prompt" err3.txt || fail "$locale: no prompt for a refused value"
    grep -qxF "$nothing_sent" err3.txt || fail "$locale: the refusal does not say nothing was sent"
    [[ $result -eq 0 ]] || cat err3.txt >&2
done
[[ ! -e "$XDG_DATA_HOME/pelorane/service-journal.jsonl" ]] || fail "a refused value started a write"
timeout 120 "$program" --port "$work/writable" --read-params > after.txt 2> after-err.txt
trip_after=$(grep '^Vac high-voltage(V): ' after.txt)
[[ $trip_after == "$trip_before" ]] || fail "a refused value changed the inverter: $trip_before, then $trip_after"
timeout 120 "$program" --port "$work/writable" --standard VDE-NEW --set "Vac low-voltage(V)=200.0" \
    > out4.txt 2> err4.txt
status=$?
[[ $status -eq 0 ]] || fail "exit status $status for a write that should work"
timeout 120 "$program" --port "$work/writable" --read-params > out5.txt 2> err5.txt
grep -qx 'Vac low-voltage(V): 200.0' out5.txt || fail "the written value did not stay"
grep -qx 'Standard: VDE         ' out5.txt || fail "the standard is not written as VDE and nine blanks"
kill "$sim"
wait "$sim" 2> /dev/null
[[ $result -eq 0 ]] || { cat err3.txt err4.txt err5.txt >&2; grep -E '^(Vac low|Standard)' out4.txt out5.txt >&2; }

rm -rf "$work"
exit $result
