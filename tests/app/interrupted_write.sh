#!/usr/bin/env bash
# A console write stopped in the middle by a signal: the inverter stops answering after
# three requests of "Set all pars", and while the program waits for the fourth it gets
# SIGTERM, SIGHUP or SIGKILL. The journal then shows an interrupted write naming the
# three requests that went out (written by the program itself, or, after SIGKILL, by its
# intent and progress records), and the record before it is intact.
set -u
program=$1
simulator=$2
signal=$3
family=0
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cd "$work"
export XDG_DATA_HOME="$work/data"
journal=data/pelorane/service-journal.jsonl
result=0
fail() { echo "FAILED ($signal): $1" >&2; result=1; }
# shellcheck source=simulators.sh
source "$here/simulators.sh"
trap 'stop_simulators; rm -rf "$work"' EXIT
count() { [[ -f $journal ]] && grep -c "$1" "$journal" || echo 0; }

start inverter
timeout 120 "$program" --port "$work/inverter" --save-params "$work/site.json" > save.txt 2> save.err ||
    fail "the settings could not be saved first"

timeout 180 "$program" --port "$work/inverter" --set "Vac high-voltage(V)=265" > write.txt 2> write.err &
writer=$!
# Before the first request goes out, the inverter stops answering from register 40400 on:
# 40101, 40201 and 40305 are answered, 40403 is not.
for _ in $(seq 600); do [[ $(count '"outcome":"intent"') -gt 0 ]] && break; sleep 0.05; done
tell inverter ignore 40400
for _ in $(seq 200); do [[ $(count '"outcome":"progress"') -ge 3 ]] && break; sleep 0.05; done
[[ $(count '"outcome":"progress"') -ge 3 ]] || fail "the first three requests were not answered"
sleep 0.5
kill -s "$signal" "$writer"
wait "$writer"
status=$?

python3 - "$journal" "$signal" > verdict.txt 2>&1 <<'PY' || fail "journal: $(cat verdict.txt)"
import json, sys
path, signal = sys.argv[1:]
lines = open(path).read().splitlines()
records = [json.loads(line) for line in lines]
assert records[0]["outcome"] == "saved", "the record before the write is not intact: %s" % lines[0]
steps = [r for r in records if r.get("id")]
assert len({r["id"] for r in steps}) == 1, "more than one write"
assert steps[0]["outcome"] == "intent", "no intent first"
sent = ["registers 40101-40105", "registers 40201-40218", "register 40305"]
last = steps[-1]
if signal == "KILL":
    assert last["outcome"] == "progress", "a killed program wrote %s" % last["outcome"]
else:
    assert last["outcome"] == "interrupted", "the outcome is %s" % last["outcome"]
    assert "signal" in last["note"], last["note"]
assert last["requestsSent"] == sent, "sent %s" % last["requestsSent"]
PY
if [[ $signal == KILL ]]; then
    [[ $status -eq 137 ]] || fail "exit status $status after SIGKILL"
else
    [[ $status -eq 4 ]] || fail "exit status $status, not 4, after SIG$signal"
    grep -q 'Interrupted after request 3 of 11: the program was stopped by a signal' write.err ||
        fail "nothing on standard error says the write was interrupted"
fi
[[ $result -eq 0 ]] || { cat write.txt write.err "$journal" >&2; }
exit $result
