#!/usr/bin/env bash
# Builds the optimised program and the cleaning benchmark, and times a full cleaning run on a
# large generated machine against the cost floor measured in the same run:
#   bench/clean-bench.sh [FOLDER]     FOLDER: where the machine is generated (kept for next time)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target kestrova clean_bench -j2 >/dev/null
exec build/release/bench/clean_bench build/release/src/cli/kestrova "$@"
