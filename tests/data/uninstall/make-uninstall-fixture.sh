#!/usr/bin/env bash
# Makes the Uninstall and startup entries of this folder from real installers, once, on a host
# with Debian's 64-bit wine, makensis and wixl (the tests need none of them):
#   tests/data/uninstall/make-uninstall-fixture.sh [FRESH_PREFIX]   (default /work/prefixes/win64-fresh)
# A copy of a fresh 64-bit prefix runs kv-installers.nsi (both registry views, both hives) and
# installs two one-file MSI products with Wine's msiexec (a 64-bit one and a 32-bit one). Then
# the "gone" programs' files are deleted as a sloppy uninstaller or the user would: KvGone64,
# KvGone32, KvIconOnly64, KvUserGone and the MSI product KvMsiGone32 (folder and cached package)
# entirely, KvHalf64 only its uninstaller. The keys Wine saved, and the files left below drive_c
# that the fresh prefix did not have, are written here.
set -euo pipefail
fresh=${1:-/work/prefixes/win64-fresh}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEPREFIX="$work/prefix"
# Wine's menu builder writes into these, not into the user's desktop.
export XDG_DATA_HOME="$work/xdg/data" XDG_CONFIG_HOME="$work/xdg/config" XDG_CACHE_HOME="$work/xdg/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

cp -a "$fresh" "$WINEPREFIX"
cp "$WINEPREFIX/drive_c/windows/system32/notepad.exe" "$work/program.exe"
cp "$here/kv-installers.nsi" "$work/"
(cd "$work" && makensis -V2 kv-installers.nsi)

# name arch product upgrade component programFilesFolder win64
msi() {
    sed -e "s/@NAME@/$1/g;s/@PRODUCT@/$3/;s/@UPGRADE@/$4/;s/@COMPONENT@/$5/;s/@PROGRAMFILES@/$6/;s/@WIN64@/$7/" \
        "$here/kv-msi.wxs.in" >"$work/$1.wxs"
    (cd "$work" && wixl -a "$2" -o "$1.msi" "$1.wxs")
    wine msiexec /i "$work/$1.msi" /qn
    wineserver -w
}

msi KvMsiLive64 x64 {6B5F00C1-0000-4000-8000-000000000064} {6B5F00C2-0000-4000-8000-000000000064} \
    {6B5F00C3-0000-4000-8000-000000000064} ProgramFiles64Folder yes
ls "$WINEPREFIX/drive_c/windows/Installer" >"$work/live-packages"
msi KvMsiGone32 x86 {6B5F00C1-0000-4000-8000-000000000032} {6B5F00C2-0000-4000-8000-000000000032} \
    {6B5F00C3-0000-4000-8000-000000000032} ProgramFilesFolder no
# Last: the next start of the prefix runs and removes the RunOnce and RunServicesOnce entries.
wine "$work/kv-installers.exe" /S
wineserver -w

drive="$WINEPREFIX/drive_c"
user=$(ls "$drive/users" | grep -v -x -e Public -e Default | head -n 1)
rm -rf "$drive/Program Files/KvGone64" "$drive/Program Files (x86)/KvGone32" "$drive/Program Files/KvIconOnly64" \
       "$drive/Program Files (x86)/KvMsiGone32" "$drive/users/$user/AppData/Local/Programs/KvUserGone"
rm "$drive/Program Files/KvHalf64/uninstall.exe"
for package in "$drive/windows/Installer"/*.msi; do
    grep -qx "$(basename "$package")" "$work/live-packages" || rm "$package"
done
wineserver -w

# The keys the installers wrote or changed, cut out of the hives Wine saved: Uninstall entries,
# startup keys and Windows Installer's own records.
python3 - "$fresh" "$WINEPREFIX" "$here" <<'PY'
import re, sys
fresh, prefix, out = sys.argv[1:]
wanted = re.compile(r'CurrentVersion\\\\(Uninstall|Run|Installer)|Classes\\\\Installer|Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run')
def blocks(path):
    text = open(path, encoding="utf-8").read()
    found = {}
    for block in text.split("\n\n"):
        lines = block.strip("\n").split("\n")
        if not lines or not lines[0].startswith("["):
            continue
        key = lines[0][:lines[0].rindex("]") + 1]
        body = [l for l in lines[1:] if not l.startswith("#time=")]
        found[key] = (key, body)
    return found
for hive in ("system.reg", "user.reg"):
    before, after = blocks(f"{fresh}/{hive}"), blocks(f"{prefix}/{hive}")
    kept = [f"{key}\n" + "\n".join(body) for key, (_, body) in after.items()
            if wanted.search(key) and (key not in before or before[key][1] != body)]
    with open(f"{out}/planted-{hive}", "w", encoding="utf-8") as f:
        f.write("\n\n".join(kept) + "\n")
PY
# The fresh user hive (the machine's is ../views/fresh-system.reg), for the user's keys.
cp "$fresh/user.reg" "$here/fresh-user.reg"
(cd "$fresh/drive_c" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/fresh-files"
(cd "$drive" && find . -type f -printf '%P\n' | LC_ALL=C sort) | LC_ALL=C comm -13 "$work/fresh-files" - |
    grep -v -e '^windows/temp/' -e '^users/[^/]*/Temp/' -e '^users/[^/]*/AppData/Local/Temp/' >"$here/planted-files.txt"
echo "user: $user" >&2
echo "fixture written to $here"
