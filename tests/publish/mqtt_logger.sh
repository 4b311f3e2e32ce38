#!/usr/bin/env bash
# The headless program on its built-in simulator publishing to a mosquitto broker of the
# test's own on a free loopback port.
#
# Usage: mqtt_logger.sh PROGRAM FAMILY HISTORY_SAMPLES MODE
#   outage:   discovery and state checked field by field; the broker stopped for a few
#             seconds and started again: cycles go on meanwhile, the program reconnects and
#             publishes the current state, its queue stays within its bound; SIGTERM then
#             says "offline" and the history file is written
#   kill:     SIGKILL: the broker publishes the last will, "offline"
#   failures: a wrong password, TLS to a plain port and an unknown host each give a clear
#             status line while the monitoring cycles go on
set -u
program=$1 family=$2 samples=$3 mode=$4
# The program runs on a clock ten times as fast: its monitoring cycles come ten times as
# often. The publisher's retries keep the machine's time.
export PELORANE_TEST_CLOCK_SCALE=10
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
broker=
cleanup() {
    for p in "${pids[@]}" $broker; do kill -KILL "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/bin"
cp "$program" "$work/bin/"
binary=$work/bin/$(basename "$program")
cd "$work" || exit 1
# Remembered port and saved settings of whoever runs the test stay out of it.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mosquitto=$(PATH=$PATH:/usr/sbin command -v mosquitto) || { echo "no mosquitto" >&2; exit 1; }
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

fail_logs=('out*.txt' 'err*.txt' 'sub*.txt')
# shellcheck source=../scripts/wait_and_fail.sh
source "$here/../scripts/wait_and_fail.sh"

start_broker() {
    "$mosquitto" -c broker.conf 2> /dev/null &
    broker=$!
    wait_for "(echo > /dev/tcp/127.0.0.1/$port) 2> /dev/null" 10 || fail "the broker did not start"
}

stop_broker() {
    kill -TERM "$broker"
    wait "$broker" 2> /dev/null
    broker=
}

subscribe() {  # $1: output file
    mosquitto_sub -h 127.0.0.1 -p "$port" -v -t 'pelorane/#' -t 'homeassistant/#' > "$1" &
    pids+=("$!")
}

cycle='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  Pac '
cycles() { grep -cE "$cycle" "$1"; }
serial() { grep -oE '^Inverter SN [^,]+' out.txt | head -n 1 | cut -d' ' -f3; }

{
    echo "listener $port 127.0.0.1"
    echo "persistence false"
    echo "user $(id -un)"
} > broker.conf

case $mode in
outage|kill)
    echo "allow_anonymous true" >> broker.conf
    start_broker
    subscribe sub.txt
    "$binary" --headless --simulate --mqtt "mqtt://127.0.0.1:$port" --mqtt-queue 2 > out.txt 2> err.txt &
    pid=$!
    pids+=("$pid")
    wait_for 'grep -q "^MQTT: connected" out.txt && (($(cycles out.txt) >= 2))' 60 ||
        fail "no connection and two cycles within 60 s"
    sn=$(serial)
    wait_for "grep -q '^pelorane/$sn/state ' sub.txt" 10 || fail "no state published"
    "$here/check_messages.py" sub.txt "$sn" "$family" || fail "the messages are not right"
    ;;
failures)
    echo "allow_anonymous false" >> broker.conf
    mosquitto_passwd -b -c passwords logger right-pw > /dev/null
    echo "password_file $work/passwords" >> broker.conf
    start_broker
    urls=("mqtt://logger@127.0.0.1:$port" "mqtts://127.0.0.1:$port" "mqtt://broker.invalid:1883")
    texts=("the broker refused the connection: Connection Refused: not authorised."
           "no TLS session with 127.0.0.1:$port: is it a TLS port"
           'cannot find the host "broker.invalid"')
    # All three at once: none of them gets as far as a session, where the same serial
    # number of their simulators would make the same client id.
    for i in 0 1 2; do
        PELORANE_MQTT_PASSWORD=wrong-pw "$binary" --headless --simulate --mqtt "${urls[i]}" \
            > "out$i.txt" 2> "err$i.txt" &
        pids+=("$!")
    done
    for i in 0 1 2; do
        out=out$i.txt
        wait_for "grep -qF 'MQTT: retrying' $out && ((\$(cycles $out) >= 2))" 60 ||
            fail "${urls[i]}: no status and two cycles within 60 s"
        grep -F "MQTT: retrying" "$out" | head -n 1 | grep -qF "${texts[i]}" ||
            fail "${urls[i]}: the status does not say \"${texts[i]}\""
        after=$(($(cycles "$out") + 2))
        wait_for "((\$(cycles $out) >= after))" 15 || fail "${urls[i]}: monitoring stopped"
    done
    for i in 0 1 2; do
        kill -TERM "${pids[i]}"
        wait "${pids[i]}" || fail "${urls[i]}: exit status $? after SIGTERM"
        ! grep -q "wrong-pw" "out$i.txt" "err$i.txt" || fail "the password was printed"
    done
    echo "failures: each said, monitoring went on"
    exit 0
    ;;
*)
    fail "unknown mode"
    ;;
esac

if [[ $mode == kill ]]; then
    kill -KILL "$pid"
    wait_for "grep -q '^pelorane/$sn/availability offline' sub.txt" 10 || fail "no last will"
    echo "kill: the broker said offline"
    exit 0
fi

stop_broker
before=$(cycles out.txt)
wait_for 'grep -q "^MQTT: retrying" out.txt' 10 || fail "the loss is not shown"
sleep 3
during=$(($(cycles out.txt) - before))
((during >= 1)) || fail "no monitoring cycle while the broker was away"
start_broker
subscribe sub2.txt
wait_for '(($(grep -c "^MQTT: connected" out.txt) >= 2))' 30 || fail "no reconnect within 30 s"
wait_for "grep -q '^pelorane/$sn/state ' sub2.txt" 10 || fail "no state after the reconnect"
"$here/check_messages.py" sub2.txt "$sn" "$family" || fail "the messages after the reconnect are not right"
# Each status line gives the queue's largest size so far.
largest=$(grep -oE 'at most [0-9]+' out.txt | cut -d' ' -f3 | sort -n | tail -n 1)
((largest <= 2)) || fail "the queue grew to $largest, past its bound of 2"
grep -qE 'dropped [1-9]' out.txt || fail "nothing counted as dropped"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
wait_for "grep -q '^pelorane/$sn/availability offline' sub2.txt" 10 || fail "no offline at the end"
files=(bin/hisdata/*.xls)
[[ -f ${files[0]} ]] || fail "no history file"
count=$("$samples" "${files[0]}") || fail "the history file cannot be read"
((count >= 1)) || fail "the history file holds no sample"
echo "outage: $during cycles while the broker was away, $count samples in the history file"
