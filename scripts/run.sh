#!/usr/bin/env bash
# Installs what is missing, builds, and starts what the project has so far.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
echo "The program is not built yet: the serial link library and its tests are."
