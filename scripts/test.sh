#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the
# AddressSanitizer+UBSan build, the ThreadSanitizer build and a short run of each fuzzer.
# Each stage's time is shown at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run test

jobs=$(nproc)
fuzz_seconds=${PELORANE_FUZZ_SECONDS:-20}
stages=()
# stage NAME COMMAND...: runs the command and notes how long it took.
stage() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    stages+=("$(printf '%-16s %4d s' "$name" $((SECONDS - start)))")
}

echo "== format"
stage "format" scripts/check-format.sh

for preset in default asan tsan; do
    echo "== $preset build and tests"
    cmake --preset "$preset" >/dev/null
    stage "$preset build" cmake --build --preset "$preset" -j "$jobs"
    stage "$preset tests" ctest --preset "$preset"
done

run_fuzzers() {
    local fuzzer name corpus seeds
    for fuzzer in build/fuzz/fuzz/*_fuzzer; do
        [[ -x "$fuzzer" ]] || continue
        name=$(basename "$fuzzer")
        corpus=build/fuzz/corpus/$name
        mkdir -p "$corpus"
        seeds=()
        [[ -d fuzz/seeds/$name ]] && seeds=("fuzz/seeds/$name")
        "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" "${seeds[@]}" 2>&1 | tail -n 3
    done
}
echo "== fuzzers, ${fuzz_seconds}s each"
cmake --preset fuzz >/dev/null
stage "fuzz build" cmake --build --preset fuzz -j "$jobs"
stage "fuzz runs" run_fuzzers
echo "== all tests passed"
printf '%s\n' "${stages[@]}" "$(printf '%-16s %4d s' total "$SECONDS")"
