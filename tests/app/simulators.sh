# Sourced by the script tests that run simulated inverters on pseudo-terminals.
# Needs $simulator and $family; collects the simulators' process ids in sims.
sims=()

# start NAME ARGS...: a simulator linked as ./NAME that reads commands from NAME.in and
# writes to NAME.out.
start() {
    local name=$1
    shift
    mkfifo "$name.in"
    "$simulator" --family "$family" --type 2 --link "$PWD/$name" "$@" < "$name.in" > "$name.out" 2>&1 &
    sims+=($!)
    exec {fd}> "$name.in"
    eval "${name}_fd=$fd"
    for _ in $(seq 50); do [[ -e "$PWD/$name" ]] && break; sleep 0.1; done
}

# tell NAME COMMAND...: a command on the simulator's standard input.
tell() {
    local fd_name="${1}_fd"
    shift
    echo "$*" >&"${!fd_name}"
}

# settings NAME: the simulator's registers kept as written, one REG=VALUE per line.
settings() {
    local before
    before=$(grep -c '^settings' "$1.out")
    tell "$1" settings
    for _ in $(seq 50); do
        (( $(grep -c '^settings' "$1.out") > before )) && break
        sleep 0.1
    done
    grep '^settings' "$1.out" | tail -1 | tr ' ' '\n' | tail -n +2
}

stop_simulators() {
    for pid in "${sims[@]}"; do kill "$pid" 2> /dev/null; done
    wait 2> /dev/null
}
