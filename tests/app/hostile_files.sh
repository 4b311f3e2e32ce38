#!/usr/bin/env bash
# The program's own files made hostile. A remembered port it cannot use is one line on
# stderr naming the file, and the port search goes on (it once aborted every start before
# the search); a settings file the user names that cannot be one is refused with one line
# naming it.
set -u
set -m  # the job gets SIGINT at its default, not ignored as a script's background job
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
memory=$XDG_DATA_HOME/pelorane/port.json
result=0

# make_port KIND: port.json as that kind of hostile file.
make_port() {
    rm -rf "$memory"
    mkdir -p "$(dirname "$memory")"
    case $1 in
    text-version) echo '{"version": "1", "device": "/dev/ttyUSB0", "protocolType": 2}' > "$memory" ;;
    fifo) mkfifo "$memory" ;;
    device) ln -s /dev/zero "$memory" ;;
    nested) head -c 40000000 /dev/zero | tr '\0' '[' > "$memory" ;;
    esac
}

searching='^Detecting COM'
for kind in text-version fifo device nested; do
    make_port "$kind"
    "$program" --headless --simulate --sim-start 12:00 > out.txt 2> err.txt &
    pid=$!
    for _ in $(seq 150); do
        grep -qE "$searching" out.txt && break
        sleep 0.1
    done
    kill -INT "$pid"
    wait "$pid"
    said=$(grep -c 'port.json' err.txt)
    if ! grep -qE "$searching" out.txt || [[ $said -ne 1 ]] || ! grep -q "The remembered port in $memory is ignored: " err.txt; then
        echo "port.json as $kind: $said lines naming it, $(grep -cE "$searching" out.txt) ports searched" >&2
        cat err.txt >&2
        result=1
    fi
done

head -c 40000000 /dev/zero | tr '\0' '[' > nested.json
for file in /dev/zero nested.json "$work"; do
    "$program" --headless --load-params "$file" > out.txt 2> err.txt
    status=$?
    if [[ $status -eq 0 ]] || [[ $(wc -l < err.txt) -ne 1 ]] || ! grep -q "^$file cannot be loaded: " err.txt; then
        echo "--load-params $file: exit status $status" >&2
        cat err.txt >&2
        result=1
    fi
done
exit $result
