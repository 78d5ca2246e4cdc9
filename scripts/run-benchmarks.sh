#!/usr/bin/env bash
# Runs every benchmark script of bench/ in turn, each with its default size: each builds the
# optimised programs it needs and prints its figures against the reference it measures in the
# same run. bench/registry-scale-bench.py, which needs a prefix to grow, is run by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
for script in bench/*-bench.sh; do
  echo "== $script"
  "$script"
done
