#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pelorane-sp2 on its built-in simulator.
# Without a display the program runs its console front end. Extra arguments are passed on
# (for example --headless, or --port /dev/ttyUSB0 to try a real inverter as well).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/default/src/app/Pelorane-sp2 --simulate "$@"
