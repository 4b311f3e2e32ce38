#!/usr/bin/env bash
# An inverter whose replies turn to every word 0x8000, then every word 0xFFFF, for a minute
# each (of the program's clock): no state published, console cycle or history row holds a
# value outside what an inverter can report, and the energy total published never falls.
#
# Usage: spoiled_words.sh PROGRAM SIMULATOR FAMILY(0 single-phase, 1 three-phase)
set -u
program=$1 simulator=$2 family=$3
mode=spoiled-family-$family
export PELORANE_TEST_CLOCK_SCALE=10
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2> /dev/null; done
    stop_simulators
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/bin"
cp "$program" "$work/bin/"
binary=$work/bin/$(basename "$program")
cd "$work" || exit 1
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mosquitto=$(PATH=$PATH:/usr/sbin command -v mosquitto) || { echo "no mosquitto" >&2; exit 1; }
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
fail_logs=('out.txt' 'err.txt' 'sub.txt' 'inverter.out')
# shellcheck source=../scripts/wait_and_fail.sh
source "$here/../scripts/wait_and_fail.sh"
# shellcheck source=../app/simulators.sh
source "$here/../app/simulators.sh"

printf 'listener %s 127.0.0.1\npersistence false\nallow_anonymous true\nuser %s\n' "$port" "$(id -un)" > broker.conf
"$mosquitto" -c broker.conf 2> /dev/null &
pids+=($!)
wait_for "(echo > /dev/tcp/127.0.0.1/$port) 2> /dev/null" 10 || fail "the broker did not start"
mosquitto_sub -h 127.0.0.1 -p "$port" -v -t 'pelorane/#' > sub.txt &
pids+=($!)

start inverter --start 12:00
cycle='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  Pac '
cycles() { grep -cE "$cycle" out.txt; }
"$binary" --headless --port "$PWD/inverter" --mqtt "mqtt://127.0.0.1:$port" > out.txt 2> err.txt &
pid=$!
pids+=("$pid")
wait_for '(($(cycles) >= 2))' 60 || fail "no two cycles within 60 s"
for fault in all-8000 all-ones; do
    tell inverter fault "$fault"
    sleep 6  # a minute of the program's clock
done
tell inverter fault off
after=$(($(cycles) + 2))
wait_for '(($(cycles) >= after))' 30 || fail "no two cycles once the replies were good again"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"

/usr/bin/python3 - "$family" sub.txt out.txt bin/hisdata/*.xls <<'PY' || fail "a value outside the plausible range"
import json, re, sys
import xlrd

family, sub, out, history = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
problems = []
ranges = {"pac": (-3000, 30000), "frequency": (40, 70), "ac_voltage": (0, 600),
          "energy_today": (0, 750), "energy_total": (0, 8e6), "temperature": (-40, 150)}

def check(value, key, where):
    low, high = ranges[key]
    if value is not None and not low <= value <= high:
        problems.append(f"{where}: {key} {value}")

totals = []
for line in open(sub, encoding="utf-8"):
    topic, _, payload = line.rstrip("\n").partition(" ")
    if topic.endswith("/state"):
        state = json.loads(payload)
        for key in ranges:
            check(state.get(key), key, "state")
        if state.get("energy_total") is not None:
            totals.append(state["energy_total"])
if any(b < a for a, b in zip(totals, totals[1:])):
    problems.append(f"the published energy total fell: {totals}")
if len(totals) < 2:
    problems.append("fewer than two energy totals published")

for line in open(out, encoding="utf-8"):
    found = re.search(r"  Pac (-?[0-9.]+) W", line)
    if found:
        check(float(found.group(1)), "pac", "console")

sheet = xlrd.open_workbook(history).sheet_by_index(0)
titles = sheet.row_values(1)
columns = {"pac": "Pac(W)", "frequency": "f(Hz)" if family == 0 else "Fr(Hz)"}
for key, title in columns.items():
    if title not in titles:
        problems.append(f"history: no column {title} in {titles}")
        continue
    c = titles.index(title)
    for r in range(2, sheet.nrows):
        cell = sheet.cell_value(r, c)
        if cell != "":
            check(float(cell), key, f"history row {r + 1}")
print("\n".join(problems[:20]))
sys.exit(1 if problems else 0)
PY
echo "spoiled words: $(cycles) cycles, nothing outside the plausible range"
