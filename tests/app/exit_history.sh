#!/usr/bin/env bash
# Samples taken since the last history write (one every ten minutes) reach the history file
# however the program ends, short of SIGKILL: the console program on SIGTERM, SIGINT, SIGHUP
# or SIGQUIT and after its standard output closed, the window program on the same signals.
# The program runs from a copy in a temporary folder, so its history lands in hisdata/
# beside that copy; it holds one row per minute of samples. The window program is watched through an external simulator, whose
# reply count shows that monitoring runs.
#
# Usage: exit_history.sh PROGRAM HISTORY_SAMPLES SIMULATOR MODE
#   MODE: headless-TERM|INT|HUP|QUIT, stdout-closed, window-TERM|INT|HUP|QUIT
set -u
# Job control: background jobs of a script would otherwise start with SIGINT and SIGQUIT
# ignored, and the program keeps a signal ignored that it was started with.
set -m
program=$1 samples=$2 simulator=$3 mode=$4
# The program and its simulators run on a clock ten times as fast, except in window-TERM:
# the window's pacing by the machine's own clock stays tested there.
[[ $mode == window-TERM ]] || export PELORANE_TEST_CLOCK_SCALE=10
work=$(mktemp -d)
pids=()
cleanup() {
    exec 3>&- 2>/dev/null
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/bin"
cp "$program" "$work/bin/"
binary=$work/bin/$(basename "$program")
cd "$work" || exit 1

fail_logs=(out.txt err.txt sim.err)
# shellcheck source=../scripts/wait_and_fail.sh
source "$(dirname "$0")/../scripts/wait_and_fail.sh"

cycle='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  Pac '
cycles() { grep -cE "$cycle" out.txt; }
replies() {
    echo status >&3
    sleep 0.2
    local n
    n=$(grep -oE 'replies [0-9]+' sim.err | tail -n 1 | cut -d' ' -f2)
    echo "${n:-0}"
}

case $mode in
headless-*)
    signal=${mode#headless-}
    "$binary" --headless --simulate > out.txt 2> err.txt &
    pid=$!
    pids+=("$pid")
    wait_for '(($(cycles) >= 2))' 45 || fail "no two monitoring cycles within 45 s"
    ;;
stdout-closed)
    signal=TERM
    mkfifo pipe
    # A reader that leaves after two monitoring cycles, as `head` would.
    (
        n=0
        while IFS= read -r line; do
            echo "$line" >> out.txt
            [[ $line =~ $cycle ]] && ((++n == 2)) && break
        done
    ) < pipe &
    reader=$!
    "$binary" --headless --simulate > pipe 2> err.txt &
    pid=$!
    pids+=("$pid" "$reader")
    wait "$reader"
    (($(cycles) == 2)) || fail "the reader saw $(cycles) cycles"
    # Every cycle from now on (one a second or two) writes its line into a closed pipe.
    sleep 3
    kill -0 "$pid" 2> /dev/null || fail "the program ended when its standard output closed"
    ;;
window-*)
    signal=${mode#window-}
    family=0
    [[ $(basename "$program") == *-mp1 ]] && family=1
    mkfifo commands
    "$simulator" --family "$family" < commands > sim.out 2> sim.err &
    pids+=("$!")
    exec 3> commands
    wait_for '[[ -s sim.out ]]' 10 || fail "the simulator did not start"
    QT_QPA_PLATFORM=offscreen "$binary" --port "$(head -n 1 sim.out)" > out.txt 2> err.txt &
    pid=$!
    pids+=("$pid")
    # Identification takes about seven replies, each later cycle one more.
    wait_for '(($(replies) >= 10))' 45 || fail "no monitoring within 45 s"
    ;;
*)
    fail "unknown mode"
    ;;
esac

kill -s "$signal" "$pid"
(sleep 20 && kill -KILL "$pid") > /dev/null 2>&1 &
watchdog=$!
wait "$pid"
status=$?
kill -- -"$watchdog" 2> /dev/null  # its own process group, the sleep included
((status == 0)) || fail "exit status $status after SIG$signal (137: still running after 20 s)"
files=(bin/hisdata/*.xls)
[[ ${#files[@]} -eq 1 && -f ${files[0]} ]] || fail "no single history file: ${files[*]}"
count=$("$samples" "${files[0]}") || fail "the history file cannot be read"
((count >= 1)) || fail "the history file holds no sample"
echo "$mode: $count samples in ${files[0]}"
