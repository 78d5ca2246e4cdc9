#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/<name>_fuzz.cpp) with the "fuzz" preset and runs each for
# SECONDS (default 60) on a copy of its seed corpus, tests/data/fuzz/<name>/. What a run finds is
# left in fuzz-out/<name>/ (crash-*, timeout-*, leak-*): fix it, then add the input to the seed
# corpus so that the tests keep reading it.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null

targets=()
for source in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build --preset fuzz --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
  name="${target%_fuzz}"
  out="fuzz-out/$name"
  mkdir -p "$out"
  # A working copy of its own, so that runs side by side do not disturb each other.
  corpus="$(mktemp -d "$out/corpus.XXXXXX")"
  if [[ -d "tests/data/fuzz/$name" ]]; then
    cp -R "tests/data/fuzz/$name/." "$corpus/"
  fi
  echo "== $target: ${seconds} s" >&2
  if ! "build/fuzz/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$out/" -print_final_stats=1 \
      "$corpus"; then
    failed+=("$target")
  fi
  rm -rf "$corpus"
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Found faults in: ${failed[*]} (inputs in fuzz-out/)" >&2
  exit 1
fi
