#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/<name>_fuzz.cpp) with the "fuzz" preset and runs each for
# SECONDS (default 60) on a copy of its seed corpus, tests/data/fuzz/<name>/; with names, only
# those targets. What a run finds is left in fuzz-out/<name>/ (crash-*, timeout-*, leak-*, oom-*):
# fix it, then add the input to the seed corpus, which the tests replay.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]
#   FUZZ_BUILD_DIR=build/other scripts/fuzz.sh ...   builds somewhere else than build/fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-build/fuzz}"

names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  for source in fuzz/*_fuzz.cpp; do
    name="$(basename "$source" .cpp)"
    names+=("${name%_fuzz}")
  done
fi
targets=("${names[@]/%/_fuzz}")

scripts/install-deps.sh --fuzz
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]}"

failed=()
for name in "${names[@]}"; do
  out="fuzz-out/$name"
  mkdir -p "$out"
  # A working copy of its own, so that runs side by side do not disturb each other.
  corpus="$(mktemp -d "$out/corpus.XXXXXX")"
  cp -R "tests/data/fuzz/$name/." "$corpus/"
  echo "== ${name}_fuzz: ${seconds} s" >&2
  # An input that takes over 10 s is a hang.
  if ! "$build/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$out/" \
      -print_final_stats=1 "$corpus"; then
    failed+=("${name}_fuzz")
  fi
  rm -rf "$corpus"
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Found faults in: ${failed[*]} (inputs in fuzz-out/)" >&2
  exit 1
fi
