#!/usr/bin/env python3
"""Writes a large machine registry, deterministically, for the registry benchmarks.

    bench/generate-registry.py KEYS OUT.reg

The hive is a fresh 64-bit prefix's system.reg (bench/seed/system.reg.xz) grown by KEYS keys with
what an installed machine piles up, in the shapes and sizes a real one has (about 650 bytes a key):

  - classes: CLSID\\{guid} with an InprocServer32 and a ProgID key. One in fourteen keys of the
    hive belongs to a dead class (50,000 at 700k keys), whose server lies in one of 100 folders
    that do not exist; the live classes name DLLs of the fresh prefix's system folder.
  - settings: keys of binary blobs (wrapped as the platform wraps them), expandable strings,
    string lists and dwords below a few vendors' keys.

The same KEYS always gives the same bytes. Keys are written in the registry's order, as the
platform writes them.
"""
import heapq
import lzma
import os
import sys

SEED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seed", "system.reg.xz")
TIME_SECONDS = 1797149026
TIME_TICKS = 0x1DD8AD87A8D3E2C
HEX_LINE_LIMIT = 76
DEAD_FOLDERS = 100
# The live servers: DLLs every fresh 64-bit prefix has in its system folder.
LIVE_SERVERS = ["ole32.dll", "oleaut32.dll", "shell32.dll", "quartz.dll", "msxml3.dll", "urlmon.dll",
                "mshtml.dll", "wbemprox.dll", "dxdiagn.dll", "devenum.dll"]


class Random:
    """A small linear congruential generator, so the output never depends on Python's."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) % bound


def split_blocks(text):
    """The header and the key blocks ('[path] ...' up to the next key) of a hive's text."""
    parts = text.split("\n\n[")
    header = parts[0] + "\n"
    return header, ["[" + part.rstrip("\n") + "\n" for part in parts[1:]]


def order_of(block):
    path = block[1:block.index("]")]
    return tuple(component.upper() for component in path.split("\\\\"))


def hex_value(prefix, data):
    line = prefix
    out = []
    column = len(prefix)
    for i, byte in enumerate(data):
        out.append("%02x" % byte)
        column += 2
        if i + 1 == len(data):
            break
        out.append(",")
        column += 1
        if column > HEX_LINE_LIMIT:
            out.append("\\\n  ")
            column = 2
    return line + "".join(out) + "\n"


def key_block(path, values):
    return "[%s] %d\n#time=%x\n%s" % (path, TIME_SECONDS, TIME_TICKS, "".join(values))


def guid(kind, number):
    return "{%08X-%04X-4B65-8000-%012X}" % (0x6B650000 + kind, kind, number)


def class_blocks(number, dead, random):
    key = "Software\\\\Classes\\\\CLSID\\\\" + guid(1, number)
    if dead:
        server = "C:\\\\Program Files\\\\Gone Vendor %02d\\\\component%06d.dll" % (number % DEAD_FOLDERS, number)
    else:
        server = "C:\\\\windows\\\\system32\\\\" + LIVE_SERVERS[random.next(len(LIVE_SERVERS))]
    return [
        key_block(key, ['@="Bench Component %d"\n' % number]),
        key_block(key + "\\\\InprocServer32", ['@="%s"\n' % server, '"ThreadingModel"="Both"\n']),
        key_block(key + "\\\\ProgID", ['@="Bench.Component.%d"\n' % number]),
    ]


def settings_block(number, random):
    vendor = number % 37
    blob = bytes(random.next(256) for _ in range(120 + random.next(200)))
    names = "".join("item%d.%s\\0" % (number, extension) for extension in ("dat", "idx", "log"))
    values = [
        hex_value('"Blob"=hex:', blob),
        '"Count"=dword:%08x\n' % random.next(1 << 32),
        '"Files"=str(7):"%s"\n' % names,
        '"Path"=str(2):"%%ProgramFiles%%\\\\Bench Vendor %02d\\\\data\\\\item%07d.dat"\n' % (vendor, number),
    ]
    path = "Software\\\\Bench Vendor %02d\\\\Settings\\\\Item %07d" % (vendor, number)
    return key_block(path, values)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: generate-registry.py KEYS OUT.reg")
    keys = int(sys.argv[1])
    with lzma.open(SEED, "rt", encoding="utf-8", newline="") as seed:
        header, blocks = split_blocks(seed.read())
    random = Random(keys)
    dead_classes = keys // 14
    added = []
    number = 0
    while len(added) < keys:
        if number < 2 * dead_classes:
            added.extend(class_blocks(number, number % 2 == 1, random))
        else:
            added.append(settings_block(number, random))
        number += 1
    added.sort(key=order_of)
    # The seed's keys stay as the platform wrote them; the added ones go in among them.
    with open(sys.argv[2], "w", encoding="utf-8", newline="") as out:
        out.write(header)
        for block in heapq.merge(blocks, added, key=order_of):
            out.write("\n")
            out.write(block)


if __name__ == "__main__":
    main()
