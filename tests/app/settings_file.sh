#!/usr/bin/env bash
# Settings files on the console, for one model family. A file loaded onto the inverter it
# was saved from sends nothing; a value edited in it by hand changes exactly its register;
# a file of another inverter needs --force and never changes the serial number or the
# slave address; a file of the other family is refused; an inverter that keeps another
# value fails the write naming the setting, with the exit status for "did not take". Every
# write is backed up first and every job goes into the service journal.
set -u
program=$1
simulator=$2
family=$3  # 0 single-phase, 1 three-phase
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cd "$work"
export XDG_DATA_HOME="$work/data"
journal=data/pelorane/service-journal.jsonl
# The program and its simulators run on a clock ten times as fast: the same exchanges,
# paced by the same ticks and time-outs, in a tenth of the time.
export PELORANE_TEST_CLOCK_SCALE=10
result=0
fail() { echo "FAILED: $1" >&2; result=1; }
# shellcheck source=simulators.sh
source "$here/simulators.sh"
trap 'stop_simulators; rm -rf "$work"' EXIT
run() { timeout 180 "$program" "$@"; }
# expect STATUS WHAT: the status of the last run.
expect() { [[ $status -eq $1 ]] || fail "exit status $status, not $1, $2"; }
identity() { grep -E '^(4000[789]|40012)='; }

if [[ $family -eq 0 ]]; then
    changes=(--standard VDE-NEW --set "Vac low-voltage(V)=200.0")
    other=three-phase
    field="Vac high-voltage(V)"
else
    changes=(--standard VDE-0126 --set "VacHigh(V)=260")
    other=single-phase
    field="VacHigh(V)"
fi
altered=40206  # Vac high on both pages

start first
start second --serial 210987654321
run --port "$work/first" "${changes[@]}" > set.txt 2> set.err
status=$?
expect 0 "for changes the first inverter takes"
grep -qx "Written and checked" set.txt || fail "no verdict for the first write"
settings first > first-before.txt
settings second > second-before.txt
cmp -s first-before.txt second-before.txt && fail "the two inverters hold the same settings before the load"

run --port "$work/first" --save-params "$work/site.json" > save.txt 2> save.err
status=$?
expect 0 "saving the settings"
grep -q '"format": "pelorane-settings"' site.json || fail "no settings file"
grep -q '"registers": {' site.json || fail "no register words in the settings file"
grep -qx "Settings saved to $work/site.json" save.txt || fail "the save is not reported"

# The file back onto the inverter it came from: nothing to send.
records=$(wc -l < "$journal")
run --port "$work/first" --load-params "$work/site.json" > same.txt 2> same.err
status=$?
expect 0 "loading a file onto its own inverter"
grep -q 'nothing to write, the inverter already holds these settings' same.txt || fail "the same settings were not found equal"
[[ $(wc -l < "$journal") -eq $records ]] || fail "a load that sends nothing was journalled as a write"
[[ $result -eq 0 ]] || cat same.txt same.err >&2

# One value edited in the file by hand: exactly its register changes.
python3 - "$field" site.json edited.json <<'PY'
import json, sys
label, source, target = sys.argv[1:]
document = json.load(open(source))
for entry in document["fields"]:
    if entry["label"] == label:
        entry["value"] = 250
json.dump(document, open(target, "w"), indent=2)
PY
run --port "$work/first" --load-params "$work/edited.json" > edited.txt 2> edited.err
status=$?
expect 0 "for a file with one value edited"
settings first > first-edited.txt
diff first-before.txt first-edited.txt | grep '^[<>]' | sed 's/^[<>] //' | cut -d= -f1 | sort -u > edited-registers.txt
[[ $(cat edited-registers.txt) == "$altered" ]] || fail "the edited value changed registers $(tr '\n' ' ' < edited-registers.txt)"
[[ $result -eq 0 ]] || cat edited.txt edited.err >&2

# Another inverter of the family: only with --force, and its identity stays its own.
run --port "$work/second" --load-params "$work/site.json" > unforced.txt 2> unforced.err
status=$?
expect 2 "for a file of another inverter without --force"
grep -q 'saved from inverter SN 123456789012; this is SN 210987654321.*--force' unforced.err ||
    fail "no refusal naming both serial numbers"
settings second > second-unforced.txt
cmp -s second-before.txt second-unforced.txt || fail "a refused file changed the inverter"
run --port "$work/second" --load-params "$work/site.json" --force > load.txt 2> load.err
status=$?
expect 0 "loading the file with --force"
# The first inverter as it was saved, before the edited file changed it.
grep -vE '^(4000[789]|40012)=' first-before.txt > first-compared.txt
settings second > second-after.txt
grep -vE '^(4000[789]|40012)=' second-after.txt > second-compared.txt
diff first-compared.txt second-compared.txt > image.diff || fail "the second inverter differs from the first: $(cat image.diff)"
diff <(identity < second-before.txt) <(identity < second-after.txt) > /dev/null ||
    fail "the serial number or address of the second inverter changed"
ls data/pelorane/settings-backup/210987654321-*.json > /dev/null 2>&1 || fail "no backup of the second inverter"
grep -q '"outcome":"verified"' "$journal" || fail "no verified write in the journal"
grep -q '"outcome":"saved"' "$journal" || fail "no saved file in the journal"
[[ $result -eq 0 ]] || cat unforced.err load.txt load.err >&2

# The same file on an inverter of the other family.
sed "s/\"family\": \"[a-z-]*\"/\"family\": \"$other\"/" site.json > other-family.json
run --port "$work/second" --load-params "$work/other-family.json" > refused.txt 2> refused.err
status=$?
expect 2 "for a file of another family"
grep -q "other-family.json: The settings are of a .* inverter; this is a .* one. Nothing was loaded." refused.err ||
    fail "no refusal naming the file"
settings second > second-refused.txt
cmp -s second-after.txt second-refused.txt || fail "a refused file changed the inverter"

# An inverter that keeps its own value in one register: the setting is named, by a load
# and by a standard alike.
start altering --keep-on-write "$altered=2400"
for job in load standard; do
    if [[ $job == load ]]; then
        run --port "$work/altering" --load-params "$work/site.json" --force > altered.txt 2> altered.err
    else
        run --port "$work/altering" "${changes[@]}" > altered.txt 2> altered.err
    fi
    status=$?
    expect 3 "when a register reads back otherwise ($job)"
    grep -qE "^ *$(sed 's/[()]/\\&/g' <<< "$field"): sent [0-9.]+, reads 240" altered.err ||
        fail "the altered setting is not named ($job)"
    [[ $result -eq 0 ]] || cat altered.txt altered.err >&2
done
grep -q '"outcome":"mismatch"' "$journal" || fail "no mismatch in the journal"

# No place for the backup nor the journal: nothing is written unless the command line
# says so for both.
settings second > second-unbacked.txt
nowhere=(env XDG_DATA_HOME="$work/site.json/data")
"${nowhere[@]}" timeout 180 "$program" --port "$work/second" --set "$field=250" > unbacked.txt 2> unbacked.err
status=$?
expect 2 "without a backup"
grep -q 'The settings could not be backed up: .* Nothing was written (--write-without-backup' unbacked.err ||
    fail "no refusal without a backup"
"${nowhere[@]}" timeout 180 "$program" --port "$work/second" --set "$field=250" --write-without-backup \
    > unjournalled.txt 2> unjournalled.err
status=$?
expect 2 "without a journal"
grep -q 'The service journal .* Nothing was written (--write-without-journal' unjournalled.err ||
    fail "no refusal without a journal"
settings second > second-unbacked-after.txt
cmp -s second-unbacked.txt second-unbacked-after.txt || fail "written without a backup or a journal"
"${nowhere[@]}" timeout 180 "$program" --port "$work/second" --set "$field=250" --write-without-backup \
    --write-without-journal > anyway.txt 2> anyway.err
status=$?
expect 0 "writing without backup and journal when told to"
grep -q 'Written without a backup.' anyway.err || fail "no note of the write without a backup"
settings second > second-anyway.txt
cmp -s second-unbacked.txt second-anyway.txt && fail "not written with both options"
[[ $result -eq 0 ]] || cat unbacked.err unjournalled.err anyway.txt anyway.err >&2
exit $result
