#!/usr/bin/env bash
# Makes the two-view test machine of tests/data/views from real Wine output, once, on a host with
# Debian's 64-bit wine and makensis (the tests themselves need neither):
#   tests/make-views-fixture.sh [FRESH_PREFIX]      (default /work/prefixes/win64-fresh)
# A copy of a fresh 64-bit prefix gets live and dead registrations in both registry views, written
# the way Wine writes them for 32-bit programs: `wine reg import FILE /reg:32` and a 64-bit NSIS
# installer with SetRegView 32 (32-bit Windows code cannot run here). The fixture keeps the fresh
# prefix's registry as Wine wrote it, the keys the registrations produced, and the list of files
# the fresh prefix holds below drive_c, so that a test can lay the machine out again without wine.
set -euo pipefail
fresh=${1:-/work/prefixes/win64-fresh}
here=$(cd "$(dirname "$0")" && pwd)
out="$here/data/views"
work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEPREFIX="$work/prefix"

cp -a "$fresh" "$WINEPREFIX"
mkdir -p "$out"
cp "$fresh/system.reg" "$out/fresh-system.reg"
(cd "$fresh/drive_c" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$out/fresh-files.txt"

cat >"$work/view64.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{6B5F0001-0000-4000-8000-000000000064}\InprocServer32]
@="C:\\windows\\system32\\kvviews-gone64.dll"
[HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{6B5F0002-0000-4000-8000-000000000064}\InprocServer32]
@="C:\\windows\\system32\\kvviews-live64.dll"
[HKEY_LOCAL_MACHINE\Software\Classes\.kvviewsgone64\Shell\open\command]
@="\"C:\\Program Files\\KvViews\\gone64.exe\" \"%1\""
[HKEY_LOCAL_MACHINE\Software\Classes\Interface\{6B5F0003-0000-4000-8000-000000000064}\ProxyStubClsid32]
@="{6B5F00FF-0000-4000-8000-000000000064}"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs]
"C:\\Program Files\\KvViews\\gone64.dll"=dword:00000001
[HKEY_LOCAL_MACHINE\Software\Classes\TypeLib\{6B5F0004-0000-4000-8000-000000000064}\1.0\0\win64]
@="C:\\windows\\system32\\kvviews-live64.tlb"
[HKEY_LOCAL_MACHINE\Software\Classes\TypeLib\{6B5F0005-0000-4000-8000-000000000064}\1.0\0\win64]
@="C:\\windows\\system32\\kvviews-gone64.tlb"
REG

cat >"$work/view32.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{6B5F0001-0000-4000-8000-000000000032}\InprocServer32]
@="C:\\windows\\system32\\kvviews-gone32.dll"
[HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{6B5F0002-0000-4000-8000-000000000032}\InprocServer32]
@="C:\\windows\\system32\\kvviews-live32.dll"
[HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{6B5F0006-0000-4000-8000-000000000032}\InprocServer32]
@=hex(2):25,00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,46,00,69,00,6c,00,65,\
  00,73,00,25,00,5c,00,4b,00,76,00,56,00,69,00,65,00,77,00,73,00,5c,00,6c,00,\
  69,00,76,00,65,00,33,00,32,00,2e,00,64,00,6c,00,6c,00,00,00
[HKEY_LOCAL_MACHINE\Software\Classes\.kvviewsgone32\Shell\open\command]
@="\"C:\\Program Files (x86)\\KvViews\\gone32.exe\" \"%1\""
[HKEY_LOCAL_MACHINE\Software\Classes\.kvviewslive32\Shell\open\command]
@="C:\\windows\\system32\\kvviews-live32.exe \"%1\""
[HKEY_LOCAL_MACHINE\Software\Classes\Interface\{6B5F0003-0000-4000-8000-000000000032}\ProxyStubClsid32]
@="{6B5F00FF-0000-4000-8000-000000000032}"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs]
"C:\\windows\\system32\\kvviews-gone32.dll"=dword:00000001
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\kvviews32.exe]
@="C:\\windows\\system32\\kvviews-live32.exe"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\kvviewsgone.exe]
@="C:\\windows\\system32\\kvviews-gone.exe"
[HKEY_LOCAL_MACHINE\Software\Classes\TypeLib\{6B5F0004-0000-4000-8000-000000000032}\1.0\0\win32]
@="C:\\windows\\system32\\kvviews-live32.tlb"
[HKEY_LOCAL_MACHINE\Software\Classes\TypeLib\{6B5F0005-0000-4000-8000-000000000032}\1.0\0\win32]
@="C:\\windows\\system32\\kvviews-gone32.tlb"
REG

# What a 32-bit installer writes: Debian's makensis builds 64-bit installers, which run here; in
# the 32-bit view they write where a 32-bit installer would.
cat >"$work/installer.nsi" <<'NSI'
Unicode true
Target amd64-unicode
OutFile "installer.exe"
SilentInstall silent
RequestExecutionLevel user
Section
  SetRegView 32
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "KvViews Tray" "C:\Program Files (x86)\KvViews\tray.exe"
  WriteRegDWORD HKLM "Software\Microsoft\Windows\CurrentVersion\SharedDLLs" "C:\windows\system32\kvviews-live32.dll" 1
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\kvviewsnsis.exe" "" "C:\Program Files (x86)\KvViews\nsis.exe"
SectionEnd
NSI

wine reg import "$work/view64.reg"
wine reg import "$work/view32.reg" /reg:32
(cd "$work" && makensis -V1 installer.nsi)
wine "$work/installer.exe" /S
wineserver -w

# The keys the registrations produced, as Wine saved them: every key line naming one of the
# planted names, with its values, and the lines below it up to the next key.
awk '
  /^\[/ { keep = ($0 ~ /6B5F00|kvviews|SharedDLLs\]|CurrentVersion\\\\Run\]/) }
  keep { print }
' "$WINEPREFIX/system.reg" >"$out/planted-system.reg"

# The link keys of the fresh prefix: key, target.
python3 - "$fresh/system.reg" >"$out/fresh-links.txt" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().split("\n")
key = None
for i, line in enumerate(lines):
    if line.startswith("["):
        key = line[1:line.index("]")].replace("\\\\", "\\")
    if line == "#link":
        value, j = lines[i + 1], i + 1
        while value.endswith("\\"):
            j += 1
            value = value[:-1] + lines[j].strip()
        data = bytes(int(x, 16) for x in value.split(":", 1)[1].split(",") if x)
        print(key + "\t" + data.decode("utf-16le"))
PY
echo "fixture written to $out"
