#!/usr/bin/env bash
# Makes the document-type keys of this folder from real Wine output, once, on a host with Debian's
# 64-bit wine and makensis (the tests need neither):
#   tests/data/progids/make-progids-fixture.sh [FRESH_PREFIX]   (default /work/prefixes/win64-fresh)
# Runs progids.nsi's installer silently in a copy of a fresh 64-bit prefix, then its sloppy
# uninstaller, and keeps the keys the installer wrote, as Wine saved them, and the program files
# the uninstaller left. A test lays them over the recorded fresh prefix of tests/data/views.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fresh="${1:-/work/prefixes/win64-fresh}"
scratch="$(mktemp -d)"
trap 'WINEPREFIX="$scratch/pfx" wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT

cp -a "$fresh" "$scratch/pfx"
cp "$scratch/pfx/drive_c/windows/system32/notepad.exe" "$scratch/program.exe"
cp "$here/progids.nsi" "$scratch/"
(cd "$scratch" && makensis -V2 progids.nsi)
export WINEPREFIX="$scratch/pfx" WINEDEBUG=-all
# Wine's menu builder writes into the desktop folders: a scratch desktop, never the user's.
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
wine "$scratch/progids-setup.exe" /S
wineserver -w
# _?= keeps the uninstaller in place, so that wine waits for it.
wine 'C:\Program Files\KvProgIds\uninstall.exe' /S '_?=C:\Program Files\KvProgIds'
wineserver -w

# Every key line naming one of the installer's names, with its values, up to the next key.
awk '
  /^\[/ { keep = ($0 ~ /KvProg|\\\\\.kv(live|gone|shared|orphan)|6B5F01/) }
  keep { print }
' "$WINEPREFIX/system.reg" >"$here/planted-system.reg"
# The program files below drive_c that are still there.
(cd "$WINEPREFIX/drive_c" && find "Program Files/KvProgIds" "Program Files (x86)/KvProgIds" -type f | LC_ALL=C sort) \
  >"$here/left-files.txt"
echo "fixture written to $here"
