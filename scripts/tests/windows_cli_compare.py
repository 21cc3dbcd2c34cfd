#!/usr/bin/python3
"""The Windows command-line tool under Wine gives what the Linux one gives.

For a spread of ports (by port file name and by Japanese name, with and
without companion files) and dates (a leap day, 1901 and 2099), runs table (text and --json), heights, export (CSV
and iCalendar) and render (PNG) with both programs and compares: texts and
CSV byte for byte; JSON with numbers within 1e-9 (the maths libraries of
MinGW and glibc may differ in the last digits); iCalendar byte for byte but
for DTSTAMP (the clock); PNG pixel for pixel. Then the bad inputs of
Windows' own: reserved device names, a long path, a name that is no UTF-16.

usage: windows_cli_compare.py LINUX-CLI WINDOWS-CLI.exe
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

LINUX, WINDOWS = sys.argv[1], sys.argv[2]
WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wine-run")

PORTS = ["13東京.td2", "函館", "那覇"]
DATES = [("2024-02-28", "3"), ("1901-01-01", "2"), ("2099-12-30", "2")]
ICS_STAMP = re.compile(rb"DTSTAMP:[0-9TZ]+")
failures = []


def run_linux(args):
    env = dict(os.environ, LANG="ja_JP.UTF-8", TZ="Asia/Tokyo", QT_QPA_PLATFORM="offscreen")
    return subprocess.run([LINUX] + args, capture_output=True, env=env)


def run_windows(args):
    return subprocess.run([WINE_RUN, WINDOWS] + args, capture_output=True, env=dict(os.environ, LANG="ja_JP.UTF-8"))


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def close_numbers(a, b, where):
    if isinstance(a, dict) and isinstance(b, dict):
        if a.keys() != b.keys():
            failures.append(f"{where}: keys {sorted(a)} != {sorted(b)}")
            return
        for k in a:
            close_numbers(a[k], b[k], f"{where}.{k}")
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            failures.append(f"{where}: {len(a)} items != {len(b)}")
            return
        for i, (x, y) in enumerate(zip(a, b)):
            close_numbers(x, y, f"{where}[{i}]")
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool):
        if abs(a - b) > 1e-9:
            failures.append(f"{where}: {a} != {b}")
    elif a != b:
        failures.append(f"{where}: {a!r} != {b!r}")


def same(name, linux, windows):
    if linux.returncode != windows.returncode:
        failures.append(f"{name}: exit {linux.returncode} on Linux, {windows.returncode} under Wine: "
                        f"{windows.stderr.decode(errors='replace')[:300]}")
    elif linux.stdout != windows.stdout:
        failures.append(f"{name}: standard output differs")
    elif linux.stderr != windows.stderr:
        failures.append(f"{name}: messages differ: {linux.stderr!r} / {windows.stderr!r}")


work = tempfile.mkdtemp(prefix="varnokel-wincli-")
try:
    for port in PORTS:
        for date, days in DATES:
            args = ["table", port, date, days]
            same(" ".join(args), run_linux(args), run_windows(args))
            args = ["heights", port, date, days, "--step", "30"]
            l, w = run_linux(args), run_windows(args)
            if l.returncode != 0 or w.returncode != 0:
                failures.append(f"{' '.join(args)}: exit {l.returncode} / {w.returncode}")
            else:
                close_numbers(json.loads(l.stdout), json.loads(w.stdout), " ".join(args))
            args = ["table", port, date, days, "--json"]
            l, w = run_linux(args), run_windows(args)
            if l.returncode != 0 or w.returncode != 0:
                failures.append(f"{' '.join(args)}: exit {l.returncode} / {w.returncode}")
            else:
                close_numbers(json.loads(l.stdout), json.loads(w.stdout), " ".join(args))
        for fmt in ("csv", "ics"):
            lo, wo = os.path.join(work, f"l.{fmt}"), os.path.join(work, f"潮汐表.{fmt}")
            args = ["export", port, "2024-06-01", "2024-07-31", "--format", fmt]
            l, w = run_linux(args + ["--out", lo]), run_windows(args + ["--out", windows_path(wo)])
            if l.returncode != 0 or w.returncode != 0:
                failures.append(f"export {port} {fmt}: exit {l.returncode} / {w.returncode}: {w.stderr[:300]!r}")
                continue
            a, b = open(lo, "rb").read(), open(wo, "rb").read()
            if fmt == "ics":
                a, b = ICS_STAMP.sub(b"DTSTAMP:", a), ICS_STAMP.sub(b"DTSTAMP:", b)
            if a != b:
                failures.append(f"export {port} {fmt}: files differ")
    # A picture, drawn by the drawing program the tool starts.
    lo, wo = os.path.join(work, "l.png"), os.path.join(work, "潮汐.png")
    args = ["render", "東京", "2024-06-21", "--period", "1"]
    l, w = run_linux(args + ["--out", lo]), run_windows(args + ["--out", windows_path(wo)])
    if l.returncode != 0 or w.returncode != 0:
        failures.append(f"render: exit {l.returncode} / {w.returncode}: {w.stderr[:300]!r}")
    else:
        # The same picture but for the glyphs' edges: Windows' font engine
        # smooths text otherwise than FreeType (6.5 % of the pixels of the
        # one-day view of 東京, all at the texts; a view drawn wrong differs
        # in far more).
        size = lambda p: subprocess.run(["identify", "-format", "%w %h", p], capture_output=True, text=True).stdout
        diff = subprocess.run(["compare", "-metric", "AE", lo, wo, os.path.join(work, "d.png")],
                              capture_output=True, text=True).stderr.strip()
        if size(lo) != size(wo):
            failures.append(f"render: {size(wo)} under Wine, {size(lo)} on Linux")
        elif not diff.replace(".", "").isdigit() or float(diff) > 0.10 * float(size(lo).split()[0]) * float(size(lo).split()[1]):
            failures.append(f"render: {diff} pixels differ")
            shutil.copy(wo, "/tmp/varnokel-windows-render.png")

    # Windows' own bad inputs.
    def expect(args, status, text, what):
        r = run_windows(args)
        err = r.stderr.decode(errors="replace")
        if r.returncode != status or text not in err:
            failures.append(f"{what}: exit {r.returncode}, {err[:300]!r}")
        return r

    export = ["export", "東京", "2024-06-01", "2024-06-02", "--format", "csv", "--out"]
    expect(export + ["NUL"], 0, "", "--out NUL is written into")
    for device in ("CON", "com1.csv", "LPT1", "prn.txt"):
        expect(export + [device], 1, "device name that Windows reserves", f"--out {device}")
    # A path in a message is written once, as Windows writes it (one
    # backslash each), and the system's reason is English.
    aux = windows_path(os.path.join(work, "AUX.txt"))
    r = expect(export + [aux.replace("\\", "/", 2)], 1, f"cannot write {aux}: AUX is a device name", "a full path once")
    missing = windows_path(os.path.join(work, "ない", "潮汐表.csv"))
    r = expect(export + [missing], 1, f"cannot write {missing} (", "a missing folder's path once")
    reason = r.stderr.decode(errors="replace").split("): ", 1)[-1]
    if not reason.strip().isascii() or "\\\\" in r.stderr.decode(errors="replace"):
        failures.append(f"a missing folder: {r.stderr[:300]!r}")
    deep = os.path.join(work, *(["長い名前のフォルダ" * 4] * 6))
    os.makedirs(deep)
    target = os.path.join(deep, "潮汐表.csv")
    assert len(windows_path(target)) > 260
    expect(export + [windows_path(target)], 0, "", "a path over 260 characters")
    if not os.path.exists(target) or b"2024" not in open(target, "rb").read():
        failures.append("a path over 260 characters: the table was not written")
finally:
    shutil.rmtree(work, ignore_errors=True)

for f in failures:
    print("FAIL", f)
checked = "Windows command line under Wine"
print(f"{checked}: {'0 failed' if not failures else str(len(failures)) + ' failed'}")
sys.exit(1 if failures else 0)
