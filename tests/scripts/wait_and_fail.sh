# Sourced by the test scripts that drive a program from the shell.
# fail MESSAGE...: says which mode failed and why, shows the tail of each log of $fail_logs
# (glob patterns, relative to the working folder) that is not empty, and ends the script.
fail() {
    echo "$mode: $*" >&2
    local pattern f
    for pattern in "${fail_logs[@]}"; do
        for f in $pattern; do
            [[ -s $f ]] && { echo "--- $f" >&2; tail -n 30 "$f" | cut -c1-300 >&2; }
        done
    done
    exit 1
}

# wait_for CONDITION SECONDS: waits for the shell condition, false when the time ran out.
wait_for() {
    local deadline=$((SECONDS + $2))
    until eval "$1"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
