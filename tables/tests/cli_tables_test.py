#!/usr/bin/python3
"""The export and month-table commands end to end: the CSV read back by a
CSV reader, the iCalendar file read by a real iCalendar parser (Debian's
python3-icalendar), both against `varnokel-cli table --json`, and the exit
status of every kind of wrong argument or lost output.

usage: cli_tables_test.py VARNOKEL-CLI FIXTURE-DIR [--with-month-table]
"""
import csv
import datetime
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import icalendar

CLI = sys.argv[1]
FIXTURES = sys.argv[2]
WITH_MONTH_TABLE = "--with-month-table" in sys.argv
TOKYO = os.path.join(FIXTURES, "13東京.td2")


def run(*args, stdout=subprocess.PIPE):
    return subprocess.run([CLI, *args], stdout=stdout, stderr=subprocess.PIPE)


def table_json(port, first, days):
    r = run("table", port, first, str(days), "--json")
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout)


def panel_value(line):
    return line.rsplit(" ", 1)[1]


def json_tides(day):
    """(time, height) of each high and low water as the one-day table shows it."""
    out = []
    for t in day["tides"]:
        time, height = t["text"].split()
        out.append((time, height[:-2]))
    return out


class TableHolidays(unittest.TestCase):
    def test_json_and_text_name_the_national_holidays(self):
        days = table_json(TOKYO, "2024-05-02", 6)["days"]
        self.assertEqual([d["holiday"] for d in days],
                         [None, "憲法記念日", "みどりの日", "こどもの日", "休日", None])
        r = run("table", TOKYO, "2024-05-02", "6")
        self.assertEqual(r.returncode, 0, r.stderr)
        text = r.stdout.decode("utf-8")
        # Each day's line ends with its 旧暦 date.
        self.assertIn("\n2024-05-03 (金) 憲法記念日  旧暦 3月25日\n", text)
        self.assertIn("\n2024-05-06 (月) 休日  旧暦 3月28日\n", text)
        self.assertIn("\n2024-05-02 (木)  旧暦 3月24日\n", text)


class TableMarksAndLevel(unittest.TestCase):
    def test_members_only_with_the_options_and_agreeing_with_the_tides(self):
        plain = table_json(TOKYO, "2024-06-20", 3)["days"]
        for d in plain:
            self.assertFalse({"marks", "slack", "fastest", "level"} & d.keys())
        r = run("table", TOKYO, "2024-06-20", "3", "--json", "--marks", "--level", "80")
        self.assertEqual(r.returncode, 0, r.stderr)
        days = json.loads(r.stdout)["days"]
        for d, p in zip(days, plain):
            self.assertEqual(d["tides"], p["tides"])
            waters = [t for t in d["tides"]]
            self.assertEqual(len(d["slack"]), len(waters))
            for s, t in zip(d["slack"], waters):
                self.assertEqual(s["at"], t["kind"])
                self.assertLessEqual(s["from"], t["time"])
                self.assertGreaterEqual(s["to"], t["time"])
            self.assertEqual(len(d["fastest"]), len(waters))
            for f, t in zip(d["fastest"], waters):
                self.assertEqual(f["direction"], "rise" if t["kind"] == "high" else "fall")
                self.assertAlmostEqual(f["to"] - f["from"], 1)
                self.assertLessEqual(f["to"], t["time"])
                self.assertGreater(f["cm_per_hour"], 0)
            for a, b in zip(waters, waters[1:]):
                kinds = ["上げ三分", "上げ七分"] if b["kind"] == "high" else ["下げ三分", "下げ七分"]
                inside = [m for m in d["marks"] if a["time"] < m["time"] < b["time"]]
                self.assertEqual([m["kind"] for m in inside], kinds)
                self.assertAlmostEqual(inside[0]["time"], a["time"] + 0.3 * (b["time"] - a["time"]))
            level = d["level"]
            self.assertEqual(level["height"], 80)
            self.assertAlmostEqual(level["hours_below"] + level["hours_above"], 24)
            self.assertEqual([c["direction"] for c in level["crossings"]][:2], ["down", "up"])
        text = run("table", TOKYO, "2024-06-21", "--marks", "--level", "80").stdout.decode("utf-8")
        self.assertRegex(text, r"\n目安  上げ七分 \d+:\d\d  下げ三分 ")
        self.assertRegex(text, r"\n潮止まり  満潮 \d+:\d\d〜\d+:\d\d  干潮 ")
        self.assertRegex(text, r"\n最速  上げ \d+:\d\d〜\d+:\d\d \d+cm/h")
        self.assertRegex(text, r"\n80cm以下 \d+:\d\d〜\d+:\d\d（\d+時間\d+分）\n")

    def test_bad_levels_exit_2_naming_the_option(self):
        for bad in (["--level", "abc"], ["--level", "10000.5"], ["--level", "-1001"], ["--level"],
                    ["--level", ""]):
            r = run("table", TOKYO, "2024-06-21", *bad)
            self.assertEqual(r.returncode, 2, bad)
            self.assertIn(b"--level", r.stderr)


class Windows(unittest.TestCase):
    def test_windows_as_json_csv_and_text(self):
        args = ["windows", TOKYO, "2024-04-01", "--below", "30", "--hours", "1.5"]
        r = run(*args, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        doc = json.loads(r.stdout)
        self.assertEqual(doc["below"], 30)
        self.assertGreater(doc["count"], 0)
        for w in doc["windows"]:
            self.assertGreaterEqual(w["to"] - w["from"], 1.5 - 1 / 60)
            self.assertLessEqual(w["lowest"], 30)
        csv_rows = run(*args, "--csv").stdout.decode("utf-8-sig").split("\r\n")
        self.assertEqual(csv_rows[0], "日付,曜日,開始,終了,長さ,潮位(cm),潮名,港,時間帯,祝日")
        self.assertEqual(len(csv_rows) - 2, doc["count"])
        text = run(*args).stdout.decode("utf-8")
        self.assertTrue(text.endswith("%d 件\n" % doc["count"]), text)
        none = run("windows", TOKYO, "2024-04-01", "--below", "-500").stdout.decode("utf-8")
        self.assertEqual(none, "条件に合う時間帯はありません\n")

    def test_bad_options_exit_2_naming_them(self):
        for option, value in (("--hours", "-1"), ("--hours", "24.5"), ("--hours", "x"), ("--months", "0"),
                              ("--months", "13"), ("--below", "10001"), ("--above", "abc")):
            args = ["windows", TOKYO, "2024-04-01", option, value]
            if option in ("--hours", "--months"):
                args += ["--below", "30"]
            r = run(*args)
            self.assertEqual(r.returncode, 2, (option, value))
            self.assertIn(option.encode(), r.stderr)
        for args, reason in ((["--below", "3", "--above", "5"], b"--below and --above cannot be used together"),
                             ([], b"--below CM or --above CM is needed"),
                             (["--below", "3", "--json", "--csv"], b"--json and --csv cannot be used together")):
            r = run("windows", TOKYO, "2024-04-01", *args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(b"varnokel-cli windows: " + reason + b"\nusage:", r.stderr)


class Csv(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.path = os.path.join(cls.dir, "june.csv")
        r = run("export", TOKYO, "2024-06-01", "2024-06-30", "--format", "csv", "--out", cls.path)
        assert r.returncode == 0, r.stderr
        with open(cls.path, "rb") as f:
            cls.raw = f.read()
        cls.json = table_json(TOKYO, "2024-06-01", 30)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_bom_and_crlf(self):
        self.assertTrue(self.raw.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(self.raw.count(b"\n"), self.raw.count(b"\r\n"))
        self.assertTrue(self.raw.endswith(b"\r\n"))

    def test_rows_equal_the_table_of_each_day(self):
        rows = list(csv.reader(io.StringIO(self.raw.decode("utf-8-sig"), newline="")))
        self.assertEqual(rows[0], ["日付", "曜日", "時刻", "事象", "潮位(cm)", "潮名", "月齢", "港", "時間帯", "祝日", "旧暦"])
        body = rows[1:]
        want = 0
        for day in self.json["days"]:
            want += len(day["tides"])
            want += sum(day["sun"][k] is not None for k in ("sunrise", "sunset"))
            want += sum(day["moon"][k] is not None for k in ("rise", "set"))
        self.assertEqual(len(body), want)
        for day in self.json["days"]:
            mine = [r for r in body if r[0] == day["date"]]
            with self.subTest(day=day["date"]):
                self.assertTrue(mine)
                for r in mine:
                    self.assertEqual(r[1], day["weekday"])
                    self.assertEqual(r[5], day["tide_kind"])
                    self.assertEqual(r[6], panel_value(day["panel"]["moon"][3]))
                    self.assertEqual(r[7:], ["東京", "JST", day["holiday"] or "", lunar_text(day["lunar_date"])])
                tides = sorted((r[2], r[4]) for r in mine if r[3] in ("満潮", "干潮"))
                self.assertEqual(tides, sorted(json_tides(day)))
                events = {r[3]: r[2] for r in mine if r[3] not in ("満潮", "干潮")}
                for name, line in (("日の出", day["panel"]["sun"][2]), ("日の入", day["panel"]["sun"][4]),
                                   ("月の出", day["panel"]["moon"][0]), ("月の入", day["panel"]["moon"][2])):
                    value = panel_value(line)
                    if value == "*****":
                        self.assertNotIn(name, events)
                    else:
                        self.assertEqual(events[name], value)
                # High waters stand higher than the day's low waters.
                highs = [int(r[4]) for r in mine if r[3] == "満潮"]
                lows = [int(r[4]) for r in mine if r[3] == "干潮"]
                if highs and lows:
                    self.assertGreater(min(highs), max(lows))

    def test_stdout_gives_the_same_bytes(self):
        r = run("export", TOKYO, "2024-06-01", "2024-06-30", "--format", "csv")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, self.raw)


def lunar_text(lunar):
    """The CSV's 旧暦 field from the JSON's lunar_date."""
    if lunar is None:
        return ""
    return ("閏" if lunar["leap"] else "") + "%d月%d日" % (lunar["month"], lunar["day"])


class ICalendar(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.paths = []
        for n in range(2):
            p = os.path.join(cls.dir, f"year{n}.ics")
            r = run("export", TOKYO, "2024-01-01", "2024-12-31", "--format", "ics", "--out", p)
            assert r.returncode == 0, r.stderr
            cls.paths.append(p)
        with open(cls.paths[0], "rb") as f:
            cls.raw = f.read()
        cls.cal = icalendar.Calendar.from_ical(cls.raw)
        cls.events = [e for e in cls.cal.walk("VEVENT")]
        cls.json = table_json(TOKYO, "2024-01-01", 366)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_one_event_per_high_and_low_water_in_utc(self):
        want = []
        for day in self.json["days"]:
            for (time, height), t in zip(json_tides(day), day["tides"]):
                want.append((day, time, height))
        self.assertEqual(len(self.events), len(want))
        jst = datetime.timedelta(hours=9)
        for e, (day, time, height) in zip(self.events, want):
            with self.subTest(day=day["date"], time=time):
                start = e.decoded("DTSTART")
                self.assertEqual(start.utcoffset(), datetime.timedelta(0))
                local = (start + jst).replace(tzinfo=None)
                h, m = time.split(":")
                self.assertEqual(local, datetime.datetime.fromisoformat(day["date"]) +
                                 datetime.timedelta(hours=int(h), minutes=int(m)))
                summary = str(e["SUMMARY"])
                self.assertIn(summary.split()[0], ("満潮", "干潮"))
                self.assertEqual(summary.split()[1:], [height + "cm", "東京"])
                description = str(e["DESCRIPTION"])
                self.assertIn(f" {time} JST", description)
                self.assertIn("航海の用に供するものではありません", description)

    def test_lines_folded_at_75_octets_between_characters(self):
        self.assertEqual(self.raw.count(b"\n"), self.raw.count(b"\r\n"))
        lines = self.raw.split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        folded = 0
        for line in lines[:-1]:
            self.assertLessEqual(len(line), 75)
            line.decode("utf-8")  # a character split between lines would not decode
            folded += line.startswith(b" ")
        self.assertGreater(folded, 0, "the long Japanese descriptions are folded")

    def test_uids_stable_and_unique(self):
        uids = [str(e["UID"]) for e in self.events]
        self.assertEqual(len(set(uids)), len(uids))
        with open(self.paths[1], "rb") as f:
            again = [str(e["UID"]) for e in icalendar.Calendar.from_ical(f.read()).walk("VEVENT")]
        self.assertEqual(again, uids)

    def test_importing_twice_updates_rather_than_duplicates(self):
        # A calendar keeps one event per UID: both exports together still
        # hold one event per high and low water.
        calendar = {}
        for p in self.paths:
            with open(p, "rb") as f:
                for e in icalendar.Calendar.from_ical(f.read()).walk("VEVENT"):
                    calendar[str(e["UID"])] = e
        self.assertEqual(len(calendar), len(self.events))


class Errors(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def status(self, *args):
        return run(*args).returncode

    def test_export_wrong_arguments_exit_2(self):
        out = os.path.join(self.dir, "keep.csv")
        with open(out, "w") as f:
            f.write("old")
        cases = {
            "from after to": ["2024-06-02", "2024-06-01", "--format", "csv"],
            "over 100 years": ["2000-01-01", "2100-01-02", "--format", "csv"],
            "unknown format": ["2024-06-01", "2024-06-02", "--format", "xlsx"],
            "no format": ["2024-06-01", "2024-06-02"],
            "format without value": ["2024-06-01", "2024-06-02", "--format"],
            "not a date": ["2024-06-31", "2024-07-01", "--format", "csv"],
            "unknown option": ["2024-06-01", "2024-06-02", "--format", "csv", "--fast"],
        }
        for name, args in cases.items():
            with self.subTest(name):
                self.assertEqual(self.status("export", TOKYO, *args, "--out", out), 2)
                with open(out) as f:
                    self.assertEqual(f.read(), "old")
        self.assertEqual(self.status("export", TOKYO, "2024-06-01", "2024-06-02", "--format", "csv", "--out"), 2)
        self.assertEqual(self.status("export", TOKYO, "2024-06-01", "--format", "csv"), 2)
        # Exactly a hundred years is allowed (checked without writing it all).
        self.assertEqual(self.status("export", "どこにもない港", "2000-01-01", "2100-01-01", "--format", "csv"), 1)

    def test_export_lost_output_exit_1(self):
        target = os.path.join(self.dir, "folder")
        os.mkdir(target)
        self.assertEqual(self.status("export", TOKYO, "2024-06-01", "2024-06-02", "--format", "ics", "--out", target), 1)
        self.assertTrue(os.path.isdir(target))
        self.assertEqual(os.listdir(self.dir), ["folder"], "no temporary file is left")
        self.assertEqual(self.status("export", TOKYO, "2024-06-01", "2024-06-02", "--format", "csv", "--out",
                                     os.path.join(self.dir, "missing", "x.csv")), 1)
        with open("/dev/full", "wb") as full:
            r = run("export", TOKYO, "2024-06-01", "2024-06-30", "--format", "csv", stdout=full)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(self.status("export", "どこにもない港", "2024-06-01", "2024-06-02", "--format", "csv"), 1)

    @unittest.skipUnless(WITH_MONTH_TABLE, "built without the views")
    def test_month_table_arguments(self):
        pdf = os.path.join(self.dir, "m.pdf")
        png = os.path.join(self.dir, "m.png")
        wrong = {
            "bad month": [TOKYO, "2024-13", "--out", pdf],
            "a date, not a month": [TOKYO, "2024-06-01", "--out", pdf],
            "zero months": [TOKYO, "2024-06", "--months", "0", "--out", pdf],
            "fraction of months": [TOKYO, "2024-06", "--months", "1.5", "--out", pdf],
            "months without value": [TOKYO, "2024-06", "--out", pdf, "--months"],
            "too many for a picture": [TOKYO, "2024-06", "--months", "13", "--out", png],
            "not pdf or png": [TOKYO, "2024-06", "--out", os.path.join(self.dir, "m.txt")],
            "no output": [TOKYO, "2024-06"],
            "past the year 9999": [TOKYO, "9999-12", "--months", "2", "--out", pdf],
        }
        for name, args in wrong.items():
            with self.subTest(name):
                self.assertEqual(self.status("month-table", *args), 2)
        self.assertEqual(os.listdir(self.dir), [])
        self.assertEqual(self.status("month-table", TOKYO, "2024-06", "--out", "/nonexistent-folder/m.pdf"), 1)
        self.assertEqual(self.status("month-table", "どこにもない港", "2024-06", "--out", pdf), 1)

    @unittest.skipUnless(WITH_MONTH_TABLE and shutil.which("pdfinfo"), "needs the views and pdfinfo")
    def test_month_table_pages(self):
        pdf = os.path.join(self.dir, "m.pdf")
        self.assertEqual(self.status("month-table", TOKYO, "2024-11", "--months", "3", "--out", pdf), 0)
        info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, text=True).stdout
        self.assertRegex(info, r"Pages:\s+3\n")
        self.assertRegex(info, r"Page size:\s+595(\.\d+)? x 842")
        png = os.path.join(self.dir, "m.png")
        self.assertEqual(self.status("month-table", TOKYO, "2024-11", "--months", "2", "--out", png), 0)
        with open(png, "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        width, height = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
        self.assertEqual((width, height), (768, 2 * 1096 + 16))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
