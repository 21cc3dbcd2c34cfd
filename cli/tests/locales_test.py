#!/usr/bin/python3
"""The command-line tool gives the same bytes under every locale.

Runs table (text and --json), heights, export (CSV and iCalendar), render
(PNG and PDF) and month-table (PDF and PNG) under Japanese (UTF-8 and
EUC-JP), English, German (decimal comma), C, C.UTF-8 and a locale that does
not exist, with LANG and LC_ALL set to it (and once with LANG alone), and
compares every output with the C.UTF-8 one byte for byte. The files are
written into a folder with a Japanese name under Japanese names, so file
names stay UTF-8 whatever the locale's encoding. The only parts masked are
the creation time of a PDF and the DTSTAMP of an iCalendar file (the
clock); the PDFs' text is compared through pdftotext as well.

usage: locales_test.py VARNOKEL-CLI
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CLI = sys.argv[1]
REFERENCE = "C.UTF-8"
LOCALES = ["ja_JP.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "ja_JP.EUC-JP", "C", "xx_YY.UTF-8"]
# `locale -a` names of the locales that must exist for the test to mean anything.
INSTALLED = {"ja_JP.UTF-8": "ja_JP.utf8", "en_US.UTF-8": "en_US.utf8", "de_DE.UTF-8": "de_DE.utf8",
             "ja_JP.EUC-JP": "ja_JP.eucjp"}

# name, arguments (OUT is replaced by the output file), output file or None for standard output
COMMANDS = [
    ("table", ["table", "東京", "2024-06-21", "3"], None),
    ("table-json", ["table", "13東京.td2", "2024-06-21", "2", "--json"], None),
    ("heights", ["heights", "東京", "2024-02-28", "2", "--step", "30"], None),
    ("export-csv", ["export", "東京", "2024-06-01", "2024-06-30", "--format", "csv", "--out", "OUT"], "表.csv"),
    ("export-ics", ["export", "函館", "2024-06-01", "2024-06-30", "--format", "ics", "--out", "OUT"], "表.ics"),
    ("render-1-png", ["render", "東京", "2024-06-21", "--period", "1", "--out", "OUT"], "潮汐.png"),
    ("render-7-png", ["render", "東京", "2024-06-21", "--period", "7", "--out", "OUT"], "潮汐7.png"),
    ("render-42-pdf", ["render", "東京", "2024-06-21", "--period", "42", "--out", "OUT"], "潮汐.pdf"),
    ("render-line-pdf", ["render", "東京", "2024-06-21", "--period", "1", "--line", "--out", "OUT"], "線.pdf"),
    ("month-table-pdf", ["month-table", "東京", "2024-06", "--months", "2", "--out", "OUT"], "月間.pdf"),
    ("month-table-png", ["month-table", "函館", "2024-02", "--out", "OUT"], "月間.png"),
]

PDF_DATE = re.compile(rb"/CreationDate \(D:[^)]*\)")
ICS_STAMP = re.compile(rb"DTSTAMP:[0-9TZ]+")


def masked(name, data):
    """The bytes with the clock's traces replaced by marks of the same length."""
    if name.endswith(".pdf"):
        data = PDF_DATE.sub(lambda m: b"/CreationDate (" + b"X" * (len(m.group(0)) - 16) + b")", data)
    if name.endswith(".ics"):
        data = ICS_STAMP.sub(lambda m: b"DTSTAMP:" + b"X" * (len(m.group(0)) - 8), data)
    return data


def environment(lang, lc_all, runtime):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env.update(LANG=lang, TZ="Asia/Tokyo", QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
    if lc_all:
        env["LC_ALL"] = lc_all
    return env


def run_all(label, env, folder):
    """Runs every command; returns {command: (status, stdout, stderr, output bytes, pdf text)}."""
    os.makedirs(folder)
    results = {}
    for name, args, out in COMMANDS:
        target = os.path.join(folder, out) if out else None
        argv = [CLI] + [target if a == "OUT" else a for a in args]
        r = subprocess.run(argv, env=env, capture_output=True, timeout=120)
        data = b""
        text = b""
        if target and os.path.exists(target):
            with open(target, "rb") as f:
                data = masked(out, f.read())
            if out.endswith(".pdf"):
                text = subprocess.run(["pdftotext", "-layout", target, "-"], capture_output=True,
                                      env=environment("C.UTF-8", "C.UTF-8", env["XDG_RUNTIME_DIR"])).stdout
        results[name] = (r.returncode, r.stdout, r.stderr, data, text)
    return results


def main():
    available = set(subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split())
    missing = [l for l, n in INSTALLED.items() if n not in available]
    if missing:
        print("FAIL: locales not generated (bash scripts/install-deps): " + ", ".join(missing))
        return 1
    if "xx_YY.utf8" in available:
        print("FAIL: xx_YY.UTF-8 is meant to be a locale that does not exist")
        return 1

    tmp = tempfile.mkdtemp(prefix="varnokel-locales-")
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700)
    failures = []
    try:
        ref = run_all(REFERENCE, environment(REFERENCE, REFERENCE, runtime), os.path.join(tmp, "基準"))
        for name, (status, out, err, data, text) in ref.items():
            if status != 0:
                failures.append("%s under %s: status %d: %s" % (name, REFERENCE, status, err[:300]))
            elif not (out or data):
                failures.append("%s under %s: no output" % (name, REFERENCE))
        runs = [(l, l, l) for l in LOCALES] + [("ja_JP.UTF-8 (LANG only)", "ja_JP.UTF-8", None),
                                                 ("de_DE.UTF-8 (LANG only)", "de_DE.UTF-8", None)]
        for i, (label, lang, lc_all) in enumerate(runs):
            got = run_all(label, environment(lang, lc_all, runtime), os.path.join(tmp, "場所%d" % i))
            for name in ref:
                what = ("status", "standard output", "standard error", "file", "PDF text")
                for part, a, b in zip(what, ref[name], got[name]):
                    if a != b:
                        failures.append("%s under %s: the %s differs from %s (%r… vs %r…)"
                                        % (name, label, part, REFERENCE, bytes(a)[:80] if part != "status" else a,
                                           bytes(b)[:80] if part != "status" else b))
            print("%s: %s" % (label, "same as C.UTF-8" if not any(" %s:" % label in f for f in failures)
                              else "DIFFERENT"))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    print("all outputs identical under every locale" if not failures else "%d differences" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
