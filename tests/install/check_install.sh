#!/bin/sh
# Installs a build into a temporary prefix, checks the layout and the desktop entries, and
# starts the installed monitor on its simulator from an unrelated working directory.
# Usage: check_install.sh BUILD_DIR DATA_FILE_PROBE "PROGRAM..."
set -u
build=$1
probe=$2
programs=$3

scratch=$(mktemp -d) || exit 1
monitor=
cleanup() {
    if [ -n "$monitor" ]; then
        kill "$monitor" 2>/dev/null
        wait "$monitor" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
prefix=$scratch/prefix
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }

for program in $programs; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
    entry=$prefix/share/applications/$program.desktop
    if [ ! -f "$entry" ]; then
        fail "no desktop entry for $program"
        continue
    fi
    grep -qx "Exec=\"$prefix/bin/$program\"" "$entry" || fail "$entry does not start $prefix/bin/$program"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    if [ -n "$icon" ] && ! ls "$prefix"/share/icons/hicolor/*/apps/"$icon.png" >/dev/null 2>&1; then
        fail "$entry names the icon $icon, which is not installed"
    fi
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
    fi
done

# The logger units start the installed builds; systemd checks them where it is at hand.
for program in Pelorane-sp1 Pelorane-sp2 Pelorane-mp1; do
    unit_prefix=$(echo "$program" | tr 'A-Z' 'a-z')-logger
    unit=$prefix/lib/systemd/system/$unit_prefix@.service
    if [ ! -f "$unit" ]; then
        fail "no logger unit for $program"
        continue
    fi
    grep -q "^ExecStart=\"$prefix/bin/$program\" --headless --port /dev/%I --mqtt " "$unit" ||
        fail "$unit does not start $prefix/bin/$program as a logger"
    if command -v systemd-analyze >/dev/null; then
        mkdir -p "$scratch/units"
        cp "$unit" "$scratch/units/$unit_prefix@ttyUSB0.service"
        systemd-analyze verify "$scratch/units/$unit_prefix@ttyUSB0.service" ||
            fail "systemd finds fault with $unit"
    fi
done

for data in datacfg-sp.xls datacfg-mp.xls; do
    [ -f "$prefix/share/pelorane/$data" ] || fail "share/pelorane/$data is not installed"
done

# The lookup of the monitor, run from the installed bin/ and another working directory, must
# pick the installed data folder (and not the source tree a build falls back to).
cp "$probe" "$prefix/bin/data_file_probe"
found=$(cd "$elsewhere" && "$prefix/bin/data_file_probe" datacfg-sp.xls datacfg-mp.xls)
expected=$(printf '%s\n%s' "$prefix/share/pelorane/datacfg-sp.xls" "$prefix/share/pelorane/datacfg-mp.xls")
[ "$found" = "$expected" ] || fail "the installed programs find their data files at: $found"

# The installed monitor on its built-in simulator, from another working directory.
(cd "$elsewhere" && exec timeout -k 5 30 "$prefix/bin/Pelorane-sp2" --headless --simulate) \
    >"$scratch/monitor.log" 2>&1 &
monitor=$!
connected=no
for _ in $(seq 150); do
    if grep -q "Connected" "$scratch/monitor.log"; then
        connected=yes
        break
    fi
    sleep 0.1
done
kill "$monitor" 2>/dev/null
wait "$monitor" 2>/dev/null
monitor=
leftovers=$(pgrep -f "$prefix/bin/Pelorane-sp2")
if [ -n "$leftovers" ]; then
    kill -9 $leftovers
    fail "the installed Pelorane-sp2 kept running after it was told to stop"
fi
if [ "$connected" != yes ]; then
    cat "$scratch/monitor.log"
    fail "the installed Pelorane-sp2 did not connect to its simulator within 15 s"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed into a temporary prefix; the installed monitor connected"
