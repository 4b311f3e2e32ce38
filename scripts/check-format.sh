#!/usr/bin/env bash
# Fails, naming the places, when a C++ file of the project differs from what the project's
# .clang-format makes of it. Tables that read better by hand are fenced with
# "// clang-format off" and "// clang-format on".
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src sim tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
clang-format --dry-run --Werror "${files[@]}"
