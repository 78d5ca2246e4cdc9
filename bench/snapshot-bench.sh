#!/usr/bin/env bash
# Builds the optimised snapshot benchmark and runs it; arguments go to snapshot_bench:
#   bench/snapshot-bench.sh              200,000 generated files
#   bench/snapshot-bench.sh 1000000      1,000,000 generated files (kept in the temp folder)
#   bench/snapshot-bench.sh --tree /usr  an existing tree
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target snapshot_bench -j2 >/dev/null
exec build/release/bench/snapshot_bench "$@"
