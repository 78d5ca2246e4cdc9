#!/usr/bin/env bash
# Shows how Wine reads quoted text that is not UTF-8, or holds NUL bytes, in a hive: adds such
# lines to a copy of a prefix, has Wine load the copy and save it, and prints the key as Wine
# wrote it back. WineRegistryFormat.BrokenTextIsReadAsThePlatformReadsIt holds what this showed.
#
#   scripts/wine-broken-text.sh PREFIX      (PREFIX itself is never written; needs wine)
set -euo pipefail
source_prefix="${1:?give a Wine prefix to copy}"
work="$(mktemp -d)"
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cp -a "$source_prefix" "$work/prefix"
python3 - "$work/prefix/system.reg" <<'PY'
import sys
lines = [b'"bad1"="A\xffB"', b'"bad2"="A\xc3B"', b'"bad3"="A\xe2\x82B"', b'"bad4"="A\xc3\xa9\xffB\xc3"',
         b'"c0"="A\xc0\x80B"', b'"e0"="A\xe0\x80\x80B"', b'"emoji"="A\xf0\x9f\x98\x80B"', b'"esc"="A\\\xffB"',
         b'"f4"="A\xf4\x90\x80\x80B"', b'"lone"="A\x80B"', b'"ok"="\xc3\xa9"', b'"over"="A\xf0\x80\x80\x80B"',
         b'"surr"="A\xed\xa0\x80B"', b'"trunc4"="A\xf0\x9f\x98B"', b'"twolead"="A\xc3\xc3\xa9B"',
         b'"bad\xff"="name"', b'"nul"="A\x00B"', b'"nul2"="\x00"', b'"nulend"="AB\x00"',
         b'"exp"=str(2):"A\x00B"', b'"na\x00me"="x"', b'"!next"="still here"']
with open(sys.argv[1], 'ab') as hive:
    hive.write(b'\n[Software\\\\KvBrokenText] 1797108728\n#time=1dd8a7aa6d97954\n' + b'\n'.join(lines) + b'\n')
PY
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# A change makes Wine save the hive when its server ends.
wine reg add 'HKLM\Software\KvBrokenText' /v touch /d 1 /f >/dev/null
wineserver -w
grep -a -A30 '^\[Software\\\\KvBrokenText\]' "$work/prefix/system.reg" | sed '/^$/q'
