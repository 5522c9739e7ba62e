#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tabulari developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""tabulari-cli beside other tools on the reference tables, as whole processes.

Each pair of commands runs in turn, A B A B ..., after one warm-up run of each, so that both see the
machine in the same state; every figure is printed as min, median and max, and each ratio is taken pair
by pair. Peak memory is the largest resident size of the process (GNU time's, or else wait4's).

    bench/compare.py [--build DIR] [--data DIR] [--rows N,N] [--runs N] [--skip-soffice]

The reference files are written by tabulari-bench-gen (in --build) when missing. `soffice` (Debian
libreoffice-calc-nogui) is needed only for the dump comparison; without it that part is left out.
"""

import argparse
import csv
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# "Запись", the record tag of a method 2 file, in Windows-1251 as awk reads it.
RECORD = r"\307\340\357\350\361\374"


# A child's peak resident size starts from its parent's size at the fork, which is this script's (large
# once it has read a CSV); a small program between them, GNU time, gives the command's own.
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def run_once(command, stdout_path=os.devnull):
    """Wall seconds, user+sys seconds and peak resident KiB of one run."""
    with open(stdout_path, "wb") as out, tempfile.NamedTemporaryFile("r") as peak:
        wrapped = [GNU_TIME, "-f", "%M", "-o", peak.name] + command if GNU_TIME else command
        start = time.perf_counter()
        process = subprocess.Popen(wrapped, stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        kib = int(peak.read().split()[-1]) if GNU_TIME else usage.ru_maxrss
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit(f"failed ({process.returncode}): {' '.join(command)}")
    return wall, usage.ru_utime + usage.ru_stime, kib


def spread(values):
    return min(values), statistics.median(values), max(values)


def show(label, values, unit=""):
    low, mid, high = spread(values)
    print(f"  {label:<34} min {low:9.3f}{unit}  median {mid:9.3f}{unit}  max {high:9.3f}{unit}")


def compare(title, ours, other, runs, target=None, speedup=False):
    """Runs the two commands in turn; prints their times and the ratio ours/other (or other/ours)."""
    print(f"\n{title}\n  A: {' '.join(ours)}\n  B: {' '.join(other)}")
    run_once(ours)
    run_once(other)
    a, b = [], []
    for _ in range(runs):
        a.append(run_once(ours))
        b.append(run_once(other))
    show("A wall s", [r[0] for r in a])
    show("B wall s", [r[0] for r in b])
    show("A cpu s", [r[1] for r in a])
    show("B cpu s", [r[1] for r in b])
    show("A peak MiB", [r[2] / 1024 for r in a])
    name = "B/A (speed-up)" if speedup else "A/B"
    # On a loaded machine the wall time is mostly waiting for a core; the processor time shows the work.
    cpu = [(y[1] / x[1]) if speedup else (x[1] / y[1]) for x, y in zip(a, b)]
    show(f"cpu ratio {name}", cpu, "x")
    ratios = [(y[0] / x[0]) if speedup else (x[0] / y[0]) for x, y in zip(a, b)]
    show(f"ratio {name}", ratios, "x")
    if target is not None:
        median = statistics.median(ratios)
        met = median >= target if speedup else median <= target
        sign = ">=" if speedup else "<="
        print(f"  target {name} {sign} {target}: {'met' if met else 'MISSED'} (median)")
    return ratios


def same_cells(cli, workbook, folder):
    """Whether the dump and soffice's CSV hold the same cells (the dump adds a line of column names)."""
    ours = os.path.join(folder, "ours.csv")
    run_once([cli, "dump", workbook], ours)
    run_once(soffice_csv(workbook, folder))
    theirs = os.path.join(folder, os.path.splitext(os.path.basename(workbook))[0] + ".csv")
    with open(ours, newline="", encoding="utf-8") as a, open(theirs, newline="", encoding="utf-8") as b:
        mine, other = list(csv.reader(a))[1:], list(csv.reader(b))
    # soffice leaves out empty cells at the end of a row.
    trim = lambda rows: [[cell.replace("\r\n", "\n") for cell in row[:max([i + 1 for i, c in enumerate(row) if c] or [0])]]
                         for row in rows]
    return trim(mine) == trim(other)


def soffice_csv(workbook, folder):
    """soffice converting the workbook to CSV in `folder` (UTF-8, comma, quotes as needed)."""
    return ["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{folder}/profile",
            "--convert-to", 'csv:Text - txt - csv (StarCalc):44,34,76,1', "--outdir", folder, workbook]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--data", default="build/bench-data")
    parser.add_argument("--rows", default="100000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--skip-soffice", action="store_true")
    options = parser.parse_args()
    cli = os.path.join(options.build, "bin", "tabulari-cli")
    rows = [int(r) for r in options.rows.split(",")]
    generator = os.path.join(options.build, "bin", "tabulari-bench-gen")
    subprocess.run([generator, options.data] + [str(r) for r in rows], check=True, stdout=subprocess.DEVNULL)
    soffice = shutil.which("soffice") and not options.skip_soffice
    for count in rows:
        stem = os.path.join(options.data, f"ref-{count}")
        workbook, oneline, tags = stem + "-3.xml", stem + "-oneline.xml", stem + "-2.txt"
        print(f"\n=== {count} rows")
        if soffice:
            with tempfile.TemporaryDirectory() as folder:
                for name, book in (("workbook", workbook), ("one-line workbook", oneline)):
                    print(f"\n{name}: the dump and soffice's CSV hold "
                          f"{'the same cells' if same_cells(cli, book, folder) else 'OTHER CELLS'}")
                    compare(f"dump of the {name} beside soffice converting it to CSV", [cli, "dump", book],
                            soffice_csv(book, folder), options.runs, 20, speedup=True)
        else:
            why = "--skip-soffice" if options.skip_soffice else "soffice not found"
            print(f"\n({why}: dump beside soffice left out)")
        # The same match on the method 2 file's rows: a mobile number and an address at list.ru.
        find = [cli, "find", tags, "--method", "2", "", "", "", "+7 9", "list.ru"]
        awk_find = ["awk", "-F", '"', f'/^<{RECORD}/ && index($8, "+7 9") && index($10, "list.ru")', tags]
        compare("find beside awk on the method 2 file", find, awk_find, options.runs, 1.5)
        for column, label in ((3, "phone: mostly distinct"), (0, "surname: nearly all repeat")):
            field = f"${2 * column + 2}"
            dups = [cli, "dups", tags, "--method", "2", str(column)]
            awk_dups = ["awk", "-F", '"', f"/^<{RECORD}/ {{ if (NR == FNR) n[{field}]++; else if (n[{field}] > 1) print }}",
                        tags, tags]
            compare(f"dups beside awk, {label}", dups, awk_dups, options.runs, 1.5)
        print("\nPeak memory: every row printed beside none")
        for title, every, none in (
                ("dump (method 2) / find printing nothing", [cli, "dump", tags, "--method", "2"],
                 [cli, "find", tags, "--method", "2", "no such text in any cell"]),
                ("find printing every row / nothing", [cli, "find", tags, "--method", "2", "*"],
                 [cli, "find", tags, "--method", "2", "no such text in any cell"])):
            a = [run_once(every)[2] / 1024 for _ in range(3)]
            b = [run_once(none)[2] / 1024 for _ in range(3)]
            print(f"  {title}: {statistics.median(a):.1f} MiB / {statistics.median(b):.1f} MiB "
                  f"= {statistics.median(a) / statistics.median(b):.2f}x")


if __name__ == "__main__":
    sys.exit(main())
