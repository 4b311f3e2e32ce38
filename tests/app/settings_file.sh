#!/usr/bin/env bash
# Settings files on the console, for one model family: a file saved from one simulated
# inverter and loaded into a second one that holds other values leaves the second with the
# same settings registers as the first (compared by the simulators themselves), with a
# warning for its other serial number; a file of the other family is refused; an inverter
# that keeps another value for one register fails the load naming the field. Every write is
# backed up first and every job goes into the service journal.
set -u
program=$1
simulator=$2
family=$3  # 0 single-phase, 1 three-phase
work=$(mktemp -d)
cd "$work"
export XDG_DATA_HOME="$work/data"
# The program and its simulators run on a clock ten times as fast: the same exchanges,
# paced by the same ticks and time-outs, in a tenth of the time.
export PELORANE_TEST_CLOCK_SCALE=10
result=0
fail() { echo "$1" >&2; result=1; }
sims=()
finish() {
    for pid in "${sims[@]}"; do kill "$pid" 2> /dev/null; done
    wait 2> /dev/null
    rm -rf "$work"
}
trap finish EXIT

# start NAME ARGS...: a simulator linked as $work/NAME that reads commands from NAME.in.
start() {
    local name=$1
    shift
    mkfifo "$name.in"
    "$simulator" --family "$family" --type 2 --link "$work/$name" "$@" < "$name.in" > "$name.out" 2>&1 &
    sims+=($!)
    exec {fd}> "$name.in"
    eval "${name}_fd=$fd"
    for _ in $(seq 50); do [[ -e "$work/$name" ]] && break; sleep 0.1; done
}
# settings NAME: the simulator's registers kept as written, one per line, without the
# serial number (40007 to 40009), which the settings page never writes.
settings() {
    local fd_name="${1}_fd"
    local before
    before=$(grep -c '^settings' "$1.out")
    echo settings >&"${!fd_name}"
    for _ in $(seq 50); do
        (( $(grep -c '^settings' "$1.out") > before )) && break
        sleep 0.1
    done
    grep '^settings' "$1.out" | tail -1 | tr ' ' '\n' | tail -n +2 | grep -vE '^4000[789]='
}
run() { timeout 180 "$program" "$@"; }

if [[ $family -eq 0 ]]; then
    changes=(--standard VDE-NEW --set "Vac low-voltage(V)=200.0")
    other=1
    altered=40206  # the register of an editor the single-phase page writes
    altered_field="Vac high-voltage(V)"
else
    changes=(--standard VDE-0126 --set "VacHigh(V)=260")
    other=0
    altered=40206
    altered_field="VacHigh(V)"
fi

start first
start second --serial 210987654321
run --port "$work/first" "${changes[@]}" > set.txt 2> set.err || fail "the first inverter took no changes"
settings first > first-before.txt
settings second > second-before.txt
cmp -s first-before.txt second-before.txt && fail "the two inverters hold the same settings before the load"

run --port "$work/first" --save-params "$work/site.json" > save.txt 2> save.err
status=$?
[[ $status -eq 0 ]] || fail "exit status $status saving the settings"
grep -q '"format": "pelorane-settings"' site.json || fail "no settings file"
grep -qx "Settings saved to $work/site.json" save.txt || fail "the save is not reported"

run --port "$work/second" --load-params "$work/site.json" > load.txt 2> load.err
status=$?
[[ $status -eq 0 ]] || fail "exit status $status loading the settings"
grep -q 'saved from inverter SN 123456789012; this is SN 210987654321' load.err ||
    fail "no warning for another serial number"
settings first > first-after.txt
settings second > second-after.txt
[[ -s second-after.txt ]] || fail "the second simulator gave no settings"
diff first-after.txt second-after.txt > image.diff || fail "the second inverter differs from the first: $(cat image.diff)"
ls data/pelorane/settings-backup/210987654321-*.json > /dev/null 2>&1 || fail "no backup of the second inverter"
grep -q '"outcome":"verified"' data/pelorane/service-journal.jsonl || fail "no verified write in the journal"
grep -q '"outcome":"saved"' data/pelorane/service-journal.jsonl || fail "no saved file in the journal"
[[ $result -eq 0 ]] || { cat save.err load.err >&2; }

# The same file on an inverter of the other family.
sed "s/\"family\": \"[a-z-]*\"/\"family\": \"$( [[ $other -eq 0 ]] && echo single-phase || echo three-phase)\"/" \
    site.json > other-family.json
cp second-after.txt second-kept.txt
run --port "$work/second" --load-params "$work/other-family.json" > refused.txt 2> refused.err
status=$?
[[ $status -ne 0 && $status -ne 124 ]] || fail "exit status $status for a file of another family"
grep -q "other-family.json: The settings are of a .* inverter; this is a .* one. Nothing was loaded." refused.err ||
    fail "no refusal naming the file"
settings second > second-refused.txt
cmp -s second-kept.txt second-refused.txt || fail "a refused file changed the inverter"

# An inverter that keeps its own value in one register.
start altering --keep-on-write "$altered=2400"
run --port "$work/altering" --load-params "$work/site.json" > altered.txt 2> altered.err
status=$?
[[ $status -ne 0 && $status -ne 124 ]] || fail "exit status $status when a register reads back otherwise"
grep -qE 'written values do not read back: .*(vacHigh|VacHigh\(V\)|Vac high-voltage\(V\)) \(sent [0-9.]+, reads 240' \
    altered.err || fail "the altered field is not named"
grep -q '"outcome":"mismatch"' data/pelorane/service-journal.jsonl || fail "no mismatch in the journal"
[[ $result -eq 0 ]] || { cat refused.err altered.err >&2; }

# No place for the backup: nothing is written unless the command line says so. (The journal
# has no place either, so even the write that goes ahead ends with a status that is not 0.)
settings second > second-unbacked.txt
XDG_DATA_HOME="$work/site.json/data" run --port "$work/second" --set "$altered_field=250" > unbacked.txt 2> unbacked.err
status=$?
[[ $status -ne 0 && $status -ne 124 ]] || fail "exit status $status without a backup"
grep -q 'The settings could not be backed up: .* Nothing was written' unbacked.err || fail "no refusal without a backup"
settings second > second-unbacked-after.txt
cmp -s second-unbacked.txt second-unbacked-after.txt || fail "written without a backup"
XDG_DATA_HOME="$work/site.json/data" run --port "$work/second" --set "$altered_field=250" --write-without-backup \
    > anyway.txt 2> anyway.err
grep -q 'Written without a backup.' anyway.err || fail "no note of the write without a backup"
grep -q 'The service journal .* cannot be opened for writing' anyway.err || fail "no journal failure"
settings second > second-anyway.txt
cmp -s second-unbacked.txt second-anyway.txt && fail "not written with --write-without-backup"
[[ $result -eq 0 ]] || { cat unbacked.err anyway.err >&2; }
exit $result
