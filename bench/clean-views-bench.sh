#!/usr/bin/env bash
# Builds the optimised program and times a cleaning preview on a 64-bit machine with an empty
# 32-bit registry view and with one as large as its 64-bit view:
#   bench/clean-views-bench.sh [FOLDER]     FOLDER: where the machines are generated (kept)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target kestrova clean_views_bench -j2 >/dev/null
exec build/release/bench/clean_views_bench build/release/src/cli/kestrova "$@"
