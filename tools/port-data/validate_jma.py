#!/usr/bin/python3
"""Checks the port files fitted to the agency's 2024 tide tables against the tables.

    python3 validate_jma.py --tables DIR [--cli PATH] [--markdown FILE] [--constituents 40] [PORT.td2 ...]

For every port file listed as jma/<code> in data/DT/SOURCE.txt:
  * hourly RMS and largest difference of the program's heights
    (varnokel-cli heights, every 60 minutes) against the tables' hourly heights;
  * the program's high and low waters as it lists them (varnokel-cli table
    --json, the displayed time and height) against the tables' high and low
    waters, which are given to the minute and were not used by the fit:
    each table extreme is matched one to one to the nearest listed turning
    point within 60 minutes; |dt| in minutes and |dh| in cm, median and 95th
    percentile.
With --constituents 40 the program ignores the companion files (the 40
constituents of the port files alone). Prints one line per station, a summary over all stations and the stations
that fall short (hourly RMS above 2 cm or median |dt| above 4 minutes).
Uses only the standard library.
"""
import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
PORT_DIR = os.path.join(REPO, "data", "DT")
TABLE_ZONE = 9
MATCH_MINUTES = 60


def percentile(values, q):
    """Nearest-rank percentile (q in 0..100) of a non-empty list."""
    v = sorted(values)
    k = max(0, min(len(v) - 1, int(round(q / 100.0 * len(v) + 0.5)) - 1))
    return v[k]


def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2


def read_table(path, code):
    """Hourly heights by JST hour index from 2024-01-01 0h, and the extremes (minute index, cm)."""
    hourly, extremes = [], []
    with open(path, encoding="ascii") as f:
        for day, line in enumerate(f):
            line = line.rstrip("\r\n")
            if len(line) != 136 or line[78:80] != code:
                raise ValueError(f"{path}: line {day + 1} is not a day of {code}")
            hourly += [int(line[3 * h:3 * h + 3]) for h in range(24)]
            for k in range(8):
                field = line[80 + 7 * k:87 + 7 * k]
                if field[:4] == "9999":
                    continue
                minute = day * 1440 + int(field[0:2]) * 60 + int(field[2:4])
                extremes.append((minute, int(field[4:7]), k < 4))
    return hourly, sorted(extremes)


EXTRA_ARGS = []


def run_cli(cli, args):
    out = subprocess.run([cli] + args + EXTRA_ARGS, check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def program_extremes(cli, port, days):
    """The listed turning points as shown (minute index in JST, cm)."""
    doc = run_cli(cli, ["table", port, "2024-01-01", str(days), "--json"])
    shift = (TABLE_ZONE - doc["zone_hours"]) * 60
    out = []
    for day, d in enumerate(doc["days"]):
        for t in d["tides"]:
            m = re.match(r"\s*(\d+):(\d\d)\s+(-?\d+)cm", t["text"])
            if not m:
                raise ValueError(f"{port}: unexpected table text {t['text']!r}")
            minute = day * 1440 + int(m.group(1)) * 60 + int(m.group(2)) + shift
            out.append((minute, int(m.group(3))))
    return doc["zone_hours"], out


def program_hourly(cli, port, zone, count):
    doc = run_cli(cli, ["heights", port, "2024-01-01", "368", "--step", "60"])
    flat = [h for d in doc["days"] for h in d["heights"]]
    # JST hour k is the program's zone hour k + (zone - 9).
    shift = zone - TABLE_ZONE
    return [flat[k + shift] for k in range(count)]


def match(table, ours):
    """One-to-one matching of each table extreme to the nearest listed turning point."""
    used = set()
    pairs = []
    j = 0
    for minute, height, _high in table:
        while j < len(ours) and ours[j][0] < minute - MATCH_MINUTES:
            j += 1
        best = None
        k = j
        while k < len(ours) and ours[k][0] <= minute + MATCH_MINUTES:
            if k not in used and (best is None or abs(ours[k][0] - minute) < abs(ours[best][0] - minute)):
                best = k
            k += 1
        if best is not None:
            used.add(best)
            pairs.append((abs(ours[best][0] - minute), abs(ours[best][1] - height)))
    return pairs


def jma_ports():
    ports = []
    with open(os.path.join(PORT_DIR, "SOURCE.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^\s+(\S+\.td2)\s+jma/(\S\S)\s", line)
            if m:
                ports.append((m.group(1), m.group(2)))
    return ports


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tables", required=True, help="folder with stations.tsv and 2024/<code>.txt")
    ap.add_argument("--cli", default=os.environ.get("VARNOKEL_CLI"))
    ap.add_argument("--markdown", help="write the station table (Markdown) here")
    ap.add_argument("--constituents", choices=["40"], help="ignore the companion files")
    ap.add_argument("ports", nargs="*")
    opts = ap.parse_args()
    if opts.constituents:
        EXTRA_ARGS.extend(["--constituents", opts.constituents])
    if not opts.cli:
        for d in ("build", "build-data"):
            p = os.path.join(REPO, d, "bin", "varnokel-cli")
            if os.path.exists(p):
                opts.cli = p
                break
    if not opts.cli or not os.path.exists(opts.cli):
        sys.exit("validate_jma: varnokel-cli not found (build it, or give --cli PATH / VARNOKEL_CLI)")

    ports = [p for p in jma_ports() if not opts.ports or p[0] in opts.ports]
    if not ports:
        sys.exit("validate_jma: no port file of the agency's stations in SOURCE.txt")
    rows, all_dt, all_dh, rmses, short = [], [], [], [], []
    table_count = 0
    header = ("| port | code | hourly RMS cm | max cm | HW+LW matched | \\|Δt\\| median min | \\|Δt\\| 95% min "
              "| \\|Δh\\| median cm | \\|Δh\\| 95% cm |")
    rows.append(header)
    rows.append("|" + "---|" * 9)
    for port, code in ports:
        hourly, table = read_table(os.path.join(opts.tables, "2024", code + ".txt"), code)
        zone, ours = program_extremes(opts.cli, port, 367)
        ph = program_hourly(opts.cli, port, zone, len(hourly))
        diffs = [a - b for a, b in zip(ph, hourly)]
        rms = (sum(d * d for d in diffs) / len(diffs)) ** 0.5
        mx = max(abs(d) for d in diffs)
        ours = [o for o in ours if 0 <= o[0] < 366 * 1440 + MATCH_MINUTES]
        pairs = match(table, ours)
        table_count += len(table)
        dt = [p[0] for p in pairs]
        dh = [p[1] for p in pairs]
        all_dt += dt
        all_dh += dh
        rmses.append(rms)
        listed = sum(1 for o in ours if 0 <= o[0] < 366 * 1440)
        row = (f"| {port} | {code} | {rms:.2f} | {mx:.1f} | {len(pairs)}/{len(table)} (ours {listed}) | "
               f"{median(dt):.0f} | {percentile(dt, 95):.0f} | {median(dh):.0f} | {percentile(dh, 95):.0f} |")
        rows.append(row)
        print(row, flush=True)
        if rms > 2 or median(dt) > 4:
            short.append(f"{port} (RMS {rms:.2f} cm, median |Δt| {median(dt):.0f} min, 95% {percentile(dt, 95):.0f} min)")
    summary = (f"All {len(ports)} stations: hourly RMS median {median(rmses):.2f} cm, 95% {percentile(rmses, 95):.2f} cm, "
               f"max {max(rmses):.2f} cm; {len(all_dt)} of the tables' {table_count} high and low waters matched; |Δt| median {median(all_dt):.0f} min, "
               f"95% {percentile(all_dt, 95):.0f} min; |Δh| median {median(all_dh):.0f} cm, 95% {percentile(all_dh, 95):.0f} cm")
    print(summary)
    print("Short of the tables (hourly RMS > 2 cm or median |Δt| > 4 min): " + ("; ".join(short) or "none"))
    if opts.markdown:
        with open(opts.markdown, "w", encoding="utf-8") as f:
            f.write("\n".join(rows) + "\n\n" + summary + "\n\nShort of the tables: " + ("; ".join(short) or "none") + "\n")


if __name__ == "__main__":
    main()
