#!/usr/bin/env bash
# Makes the menu entries in this folder from Wine itself: builds a small 64-bit installer with
# NSIS, runs it silently in a copy of a fresh prefix with the desktop folders pointed at a
# scratch folder, and copies what Wine's menu builder wrote. Needs wine, wine64 and nsis
# (Debian's packages); the tests read the copies and need neither.
#   tests/data/menu-entries/make-menu-entries.sh FRESH_PREFIX
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fresh="${1:?usage: $0 FRESH_PREFIX}"
scratch="$(mktemp -d)"
trap 'WINEPREFIX="$scratch/pfx" wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT

cp -a "$fresh" "$scratch/pfx"
cp "$scratch/pfx/drive_c/windows/system32/notepad.exe" "$scratch/program.exe"
cp "$here/gone-tool.nsi" "$scratch/"
(cd "$scratch" && makensis -V2 gone-tool.nsi)
export WINEPREFIX="$scratch/pfx" WINEDEBUG=-all
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
wine "$scratch/gonetool-setup.exe" /S
wineserver -w
# The prefix path differs from run to run; the entries name it as /home/user/.wine-gone.
rewrite() { sed "s|$scratch/pfx|/home/user/.wine-gone|g" "$1" > "$2"; }
rewrite "$XDG_DATA_HOME/applications/wine/Programs/Gone Tool/Gone Tool.desktop" "$here/start-menu-shortcut.desktop"
(cd "$XDG_DATA_HOME" && find . -type f | sort) > "$here/files-written.txt"
# The shortcut the Start-menu entry starts, for the shortcut reader.
cp "$scratch/pfx/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Gone Tool/Gone Tool.lnk" \
   "$here/../shell-links/gone-tool.lnk"
