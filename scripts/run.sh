#!/usr/bin/env bash
# Installs what building and running needs, builds the programs and the simulator, and starts
# Pelorane-sp2 on its built-in simulator. Without a display the program runs its console
# front end. Extra arguments are passed on (for example --headless, or --port /dev/ttyUSB0 to
# try a real inverter as well).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)"

# The simulated sun is up from 06:00 to 18:00 of its day. At night that day starts in the
# morning instead, so that the curve grows at once; options given here choose otherwise.
hour=$(date +%-H)
if ((hour < 6 || hour >= 18)) && [[ " $* " != *" --sim-start "* ]]; then
    echo "Night here: the simulated day starts at 08:00 and runs ten times as fast (--sim-start HH:MM and --sim-speed F choose otherwise)."
    set -- --sim-start 08:00 --sim-speed 10 "$@"
fi
exec build/run/src/app/Pelorane-sp2 --simulate "$@"
