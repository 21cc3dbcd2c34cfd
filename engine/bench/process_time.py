#!/usr/bin/python3
"""Whole-process time of varnokel-cli: a year of 東京 as JSON, a one-day
table, a year as CSV and the bare start (--help), each run RUNS times after
one run that fills the file cache; prints the median wall-clock and CPU
(user + system) time of each. Given several programs (an older build, say),
their runs take turns, so that all of them meet the same load.

usage: process_time.py [VARNOKEL-CLI...] [--runs N]
(the default program is build/bin/varnokel-cli of this checkout)
"""
import os
import resource
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COMMANDS = [
    ("table 東京 2024-01-01 366 --json", ["table", "東京", "2024-01-01", "366", "--json"]),
    ("table 東京 2024-01-01", ["table", "東京", "2024-01-01"]),
    ("export 東京 2024-01-01 2024-12-31 --format csv",
     ["export", "東京", "2024-01-01", "2024-12-31", "--format", "csv"]),
    ("--help (start and end only)", ["--help"]),
]


def timed(argv):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    r = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if r.returncode != 0:
        sys.exit(f"{' '.join(argv)}: status {r.returncode}: {r.stderr.decode(errors='replace')}")
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    args = sys.argv[1:]
    runs = 21
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    clis = [os.path.abspath(a) for a in args] or [
        os.path.abspath(os.path.join(HERE, "..", "..", "build", "bin", "varnokel-cli"))]
    print(f"median of {runs} runs (wall / cpu, ms)")
    for name, argv in COMMANDS:
        times = {cli: [] for cli in clis}
        for n in range(runs + 1):
            for cli in clis:
                t = timed([cli, *argv])
                if n > 0:
                    times[cli].append(t)
        print(f"  {name}")
        for cli in clis:
            wall = statistics.median(t[0] for t in times[cli]) * 1000
            cpu = statistics.median(t[1] for t in times[cli]) * 1000
            print(f"    {wall:8.2f} / {cpu:7.2f}   {cli}")


if __name__ == "__main__":
    main()
