#!/usr/bin/env python3
"""Times the registry work of the program on machines whose system.reg is grown to 10k, 100k and
700k keys (bench/generate-registry.py), each against `wc -l` of the same hive in the same run.

    bench/registry-scale-bench.py [--program KESTROVA] [--hive-bench HIVE_BENCH] [--rounds N]
                                  [--sizes 10000,100000,700000] [--baseline KESTROVA,HIVE_BENCH]
                                  PREFIX [FOLDER]

PREFIX is a fresh 64-bit prefix; its drive C: and user hives are copied once into FOLDER
(default: the temp folder's kestrova-registry-bench), next to the generated hives, and reused by
later runs. PREFIX itself is only read. Timed, each as a child process, warm cache:

  preview      kestrova clean --dry-run
  load+save    hive_bench on a copy of the hive (load it, write it back)
  export       kestrova regedit /E of all of HKEY_LOCAL_MACHINE
  real clean   kestrova clean, from a fresh copy of the hive each round

and, as the least a real clean can add to its preview, the replacing of the hive by the file
system alone: `cp` of the hive into a new file, `sync` of it, and `mv` over an old copy of the
same size (which the file system then frees).

The copies of the hive are written out to the disk before the programs that use them are timed.
Each figure is the median of the rounds: wall time, its ratio to `wc -l` of the same hive (the
floor of touching every byte once), the hive's MB/s, the processor time, and the child's peak
memory against the hive's size, with the fastest round's time beside the median (a shared
machine's load only ever adds time). A round runs the preview and the real clean one right after
the other, each on a fresh machine, the preview first in every other round; the real clean's
ratio to its preview is the median of the rounds' ratios, and also given for the fastest runs.
The machine is shared, so compare ratios taken in one run: with --baseline, another build is
timed in turn with this one, round by round, and the run also says whether the two builds'
preview output and undo file are byte for byte the same.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
USER_HIVES = ("user.reg", "userdef.reg")


def timed(command, stdout=subprocess.DEVNULL):
    """Runs a command; returns its wall seconds, peak resident memory in bytes and processor
    seconds (user and system), which the load of a shared machine sways less than the wall."""
    start = time.monotonic()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=stdout)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("failed (%d): %s" % (child.returncode, " ".join(command)))
    return seconds, usage.ru_maxrss * 1024, usage.ru_utime + usage.ru_stime


def prepare_prefix(prefix, folder):
    drive = os.path.join(folder, "drive_c")
    if not os.path.exists(os.path.join(folder, ".drive-complete")):
        print("copying %s/drive_c into %s" % (prefix, folder), file=sys.stderr)
        shutil.rmtree(drive, ignore_errors=True)
        subprocess.run(["cp", "-a", os.path.join(prefix, "drive_c"), drive], check=True)
        for hive in USER_HIVES:
            shutil.copyfile(os.path.join(prefix, hive), os.path.join(folder, hive))
        open(os.path.join(folder, ".drive-complete"), "w").close()
    return drive


def generated_hive(folder, keys):
    hive = os.path.join(folder, "system-%d.reg" % keys)
    if not os.path.exists(hive):
        print("generating %s" % hive, file=sys.stderr)
        subprocess.run([sys.executable, os.path.join(HERE, "generate-registry.py"), str(keys), hive + ".part"],
                       check=True)
        os.rename(hive + ".part", hive)
    return hive


def fresh_machine(folder, hive, name="machine"):
    """A machine with a pristine copy of the hive, drive C: shared, no undo files of earlier runs."""
    machine = os.path.join(folder, name)
    shutil.rmtree(machine, ignore_errors=True)
    os.makedirs(os.path.join(machine, "dosdevices"))
    shutil.copyfile(hive, os.path.join(machine, "system.reg"))
    for user_hive in USER_HIVES:
        shutil.copyfile(os.path.join(folder, user_hive), os.path.join(machine, user_hive))
    drive = os.path.join(folder, "drive_c")
    os.symlink(drive, os.path.join(machine, "dosdevices", "c:"))
    clear_undo_files(folder)
    settle_disk()
    return machine


def clear_undo_files(folder):
    drive = os.path.join(folder, "drive_c")
    for leftover in (undo_file(folder),):
        if os.path.exists(leftover):
            os.remove(leftover)
    shutil.rmtree(os.path.join(drive, "Program Files", "NT Kestrova", "Keys"), ignore_errors=True)


def undo_file(folder):
    return os.path.join(folder, "drive_c", "windows", "system32", "KvUndo.reg")


def settle_disk():
    """Writes out the copies just made, so that no timed program shares the disk with them: a
    user's hive has long been written when a cleaning run saves it."""
    os.sync()


def replace_floor(hive, work):
    """Times the file system replacing a hive with a new file of the same bytes."""
    old, new = os.path.join(work, "floor.reg"), os.path.join(work, "floor.new")
    shutil.copyfile(hive, old)
    settle_disk()
    return timed(["sh", "-c", 'cp "$1" "$2" && sync "$2" && mv "$2" "$3"', "sh", hive, new, old])


def report(name, runs, floor, size):
    seconds = statistics.median(run[0] for run in runs)
    best = min(run[0] for run in runs)
    memory = max(run[1] for run in runs)
    processor = statistics.median(run[2] for run in runs)
    print("  %-11s %7.2f s (best %5.2f s)  %6.2fx wc -l  %7.1f MB/s  cpu %6.2f s  peak %6.0f MiB = %4.2fx the hive"
          % (name, seconds, best, seconds / floor, size / seconds / 1e6, processor, memory / 2**20, memory / size))
    return seconds


class Build:
    """One build's programs and what was measured of it."""

    def __init__(self, name, program, hive_bench):
        self.name, self.program, self.hive_bench = name, os.path.abspath(program), os.path.abspath(hive_bench)
        self.start_size()

    def start_size(self):
        self.runs = {operation: [] for operation in OPERATIONS}
        self.preview, self.undo = None, None


OPERATIONS = ("preview", "load+save", "export", "real clean")


def measure_round(build, folder, hive, work, preview_first):
    """The preview and the real clean run one right after the other, each on a fresh machine of
    its own, so that their ratio is taken under the same load of the machine; which goes first
    alternates from round to round, as the first of the two finds the machine's memory as the
    round before left it."""
    machine = fresh_machine(folder, hive)
    export = os.path.join(work, "export.reg")
    build.runs["export"].append(timed([build.program, "--machine", machine, "regedit", "/E", export,
                                       "HKEY_LOCAL_MACHINE"]))
    os.remove(export)
    cleaned = fresh_machine(folder, hive, "cleaned")
    preview_file = os.path.join(work, "preview.txt")

    def preview():
        with open(preview_file, "wb") as output:
            build.runs["preview"].append(timed([build.program, "--machine", machine, "clean", "--dry-run"], output))

    def real_clean():
        build.runs["real clean"].append(timed([build.program, "--machine", cleaned, "clean"]))
        with open(undo_file(folder), "rb") as undo:
            build.undo = undo.read()
        clear_undo_files(folder)

    for run in (preview, real_clean) if preview_first else (real_clean, preview):
        run()
    with open(preview_file, "rb") as output:
        build.preview = output.read()
    copy = os.path.join(work, "system.reg")
    shutil.copyfile(hive, copy)
    settle_disk()
    build.runs["load+save"].append(timed([build.hive_bench, copy]))


def best_time(build, operation):
    """The fastest round: the machine's load only ever adds to a run's time."""
    return min(run[0] for run in build.runs[operation])


def paired_ratios(build):
    """Each round's real clean against that round's preview."""
    return [real[0] / preview[0] for preview, real in zip(build.runs["preview"], build.runs["real clean"])]


def bench_size(options, builds, keys):
    hive = generated_hive(options.folder, keys)
    size = os.path.getsize(hive)
    work = os.path.join(options.folder, "work")
    os.makedirs(work, exist_ok=True)
    floors, replacements = [], []
    for build in builds:
        build.start_size()
    for round_number in range(options.rounds):
        floors.append(timed(["wc", "-l", hive]))
        replacements.append(replace_floor(hive, work))
        for build in builds:  # in turn, so that each round's load falls on every build alike
            measure_round(build, options.folder, hive, work, round_number % 2 == 0)
    keys_in_hive = sum(1 for line in open(hive, "rb") if line.startswith(b"["))
    floor = statistics.median(run[0] for run in floors)
    replacing = statistics.median(run[0] for run in replacements)
    fastest_replacing = min(run[0] for run in replacements)
    os.remove(os.path.join(work, "floor.reg"))
    print("%d keys added (%d in the hive), %.1f MB; wc -l %.3f s (%.0f MB/s); median of %d rounds"
          % (keys, keys_in_hive, size / 1e6, floor, size / floor / 1e6, options.rounds))
    print("replacing the hive (cp, sync, mv over a copy) %.2f s (fastest %.2f s): the least a real clean adds"
          " to its preview" % (replacing, fastest_replacing))
    for build in builds:
        if len(builds) > 1:
            print(" %s" % build.name)
        seconds = {operation: report(operation, build.runs[operation], floor, size) for operation in OPERATIONS}
        ratios = paired_ratios(build)
        print("  real clean = %.2fx its preview (median of the rounds' ratios, %.2fx to %.2fx; %.2fx of the"
              " medians, %.2fx of the best runs)" % (statistics.median(ratios), min(ratios), max(ratios),
                                                    seconds["real clean"] / seconds["preview"],
                                                    best_time(build, "real clean") / best_time(build, "preview")))
        added = seconds["real clean"] - seconds["preview"]
        best_added = best_time(build, "real clean") - best_time(build, "preview")
        print("  it adds %.2f s to its preview, %.2f s beyond replacing the hive (in the best runs %.2f s,"
              " %.2f s beyond the fastest replacement)"
              % (added, added - replacing, best_added, best_added - fastest_replacing))
    if len(builds) > 1:
        baseline, current = builds
        def ratio(operation, field):
            return (statistics.median(run[field] for run in current.runs[operation])
                    / statistics.median(run[field] for run in baseline.runs[operation]))

        for operation in OPERATIONS:
            print("  %-11s %s / %s: %.2fx the time (%.2fx in the best runs), %.2fx the processor time"
                  % (operation, current.name, baseline.name, ratio(operation, 0),
                     best_time(current, operation) / best_time(baseline, operation), ratio(operation, 2)))
        print("  preview output %s, undo file %s" % (
            "identical" if current.preview == baseline.preview else "DIFFERENT",
            "identical" if current.undo == baseline.undo else "DIFFERENT"))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    build = os.path.join(HERE, "..", "build", "release")
    parser.add_argument("--program", default=os.path.join(build, "src", "cli", "kestrova"))
    parser.add_argument("--hive-bench", default=os.path.join(build, "bench", "hive_bench"))
    parser.add_argument("--baseline", metavar="KESTROVA,HIVE_BENCH",
                        help="another build's programs, timed in turn with these in the same run")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--sizes", default="10000,100000,700000")
    parser.add_argument("prefix")
    parser.add_argument("folder", nargs="?", default=os.path.join(tempfile.gettempdir(), "kestrova-registry-bench"))
    options = parser.parse_args()
    builds = [Build("this build", options.program, options.hive_bench)]
    if options.baseline:
        builds.insert(0, Build("baseline", *options.baseline.split(",")))
    os.makedirs(options.folder, exist_ok=True)
    prepare_prefix(options.prefix, options.folder)
    for keys in (int(size) for size in options.sizes.split(",")):
        bench_size(options, builds, keys)


if __name__ == "__main__":
    main()
