#!/bin/sh
# Makes the registry fixtures of the snapshot's tests from a real prefix: the hives after one
# run of a program (wine-run1) and after the next (wine-run2), so that what Wine itself
# rewrites between two runs can be seen and must not be reported as a change.
#   tests/data/regsnap/make-fixture.sh FRESH_PREFIX
# FRESH_PREFIX is a prefix that wineboot made and nothing ran in since; it is copied, not used.
set -eu
fresh=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cp -a "$fresh" "$work/prefix"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
for run in 1 2; do
    wine cmd /c exit
    wineserver -w
    mkdir -p "$here/wine-run$run"
    cp "$WINEPREFIX"/system.reg "$WINEPREFIX"/user.reg "$WINEPREFIX"/userdef.reg "$here/wine-run$run/"
done
