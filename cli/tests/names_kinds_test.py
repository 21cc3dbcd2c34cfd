#!/usr/bin/python3
"""The names the command-line tool takes for a port, and the tides said in
words.

A port is named as the window's port search takes it (a reading in kana or
romaji, a part of a name, a prefecture); a port whose name or reading is the
text itself wins; a text several ports match ends with status 1 naming
them (at most 20, then how many more); the text table labels each high and
low water 満潮 or 干潮, `table --json` gives each tide "kind": "high" or
"low", and the usage names what the outputs hold.

usage: names_kinds_test.py VARNOKEL-CLI
"""
import json
import re
import subprocess
import sys
import unittest

CLI = sys.argv.pop(1)


def run(*args):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=60,
                          env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})


class PortNames(unittest.TestCase):
    def test_one_port_by_the_search_names(self):
        want = run("table", "13東京.td2", "2024-06-21").stdout
        self.assertIn("(13東京.td2)", want)
        for name in ["tokyo", "TOKYO", "toukyou", "とうきょう", "トウキョウ", "ﾄｳｷｮｳ", "東京"]:
            with self.subTest(name=name):
                got = run("table", name, "2024-06-21")
                self.assertEqual(got.returncode, 0, got.stderr)
                self.assertEqual(got.stdout, want)
        for name, file in [("hakodate", "01函館.td2"), ("はこだて", "01函館.td2"), ("くしろ", "01釧路.td2"),
                           ("ｸｼﾓﾄ", "30串本.td2"), ("wakkanai", "01稚内.td2"), ("石狩", "01石狩新港.td2")]:
            with self.subTest(name=name):
                got = run("table", name, "2024-06-21")
                self.assertEqual(got.returncode, 0, got.stderr)
                self.assertIn(f"({file})", got.stdout)

    def test_several_ports_are_named_and_refused(self):
        for name, files in [("くし", ["01釧路.td2", "30串本.td2", "01奥尻.td2", "01奥尻港.td2"]),
                            ("さかい", ["27堺.td2", "31境.td2"]),
                            ("ふくい", ["18三国.td2", "18敦賀.td2"])]:
            with self.subTest(name=name):
                got = run("table", name, "2024-06-21")
                self.assertEqual(got.returncode, 1)
                self.assertEqual(got.stdout, "")
                self.assertIn(f'names {len(files)} ports: ' + ", ".join(files), got.stderr)

    def test_at_most_twenty_are_named(self):
        got = run("table", "しずおか", "2024-06-21")
        self.assertEqual(got.returncode, 1)
        self.assertIn("names 11 ports: 22下田.td2, ", got.stderr)
        self.assertNotIn("more", got.stderr)
        got = run("table", "k", "2024-06-21")
        self.assertEqual(got.returncode, 1)
        m = re.search(r"names (\d+) ports: (.*) …and (\d+) more", got.stderr)
        self.assertIsNotNone(m, got.stderr)
        self.assertEqual(len(m.group(2).split(", ")), 20)
        self.assertEqual(int(m.group(1)), 20 + int(m.group(3)))

    def test_no_port_as_before(self):
        for name in ["札幌", "sapporo", "どこにもない港"]:
            with self.subTest(name=name):
                got = run("table", name, "2024-06-21")
                self.assertEqual(got.returncode, 1)
                self.assertIn(f'no port "{name}"', got.stderr)

    def test_a_missing_data_folder_is_named_as_missing(self):
        import os
        import shutil
        import tempfile
        with tempfile.TemporaryDirectory() as top:
            lone = os.path.join(top, "varnokel-cli")
            shutil.copy(CLI, lone)
            got = subprocess.run([lone, "table", "東京", "2024-06-21"], capture_output=True, text=True, timeout=60,
                                 env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
            self.assertEqual(got.returncode, 1)
            self.assertIn(f"no port data folder {top}/DT", got.stderr)
            self.assertNotIn("東京", got.stderr)


class TidesInWords(unittest.TestCase):
    def test_text_rows_and_json_kinds_agree(self):
        text = run("table", "東京", "2024-06-01", "30").stdout
        doc = json.loads(run("table", "東京", "2024-06-01", "30", "--json").stdout)
        rows = [line for line in text.splitlines() if line.endswith("cm")]
        tides = [t for day in doc["days"] for t in day["tides"]]
        self.assertGreater(len(tides), 100)
        self.assertEqual(len(rows), len(tides))
        for row, tide in zip(rows, tides):
            self.assertIn(tide["kind"], ("high", "low"))
            self.assertEqual(row, ("満潮" if tide["kind"] == "high" else "干潮") + tide["text"])
            self.assertEqual(set(tide), {"time", "height", "text", "kind"})
        # High and low waters alternate, and each high stands above the lows
        # beside it.
        for a, b in zip(tides, tides[1:]):
            self.assertNotEqual(a["kind"], b["kind"])
            high, low = (a, b) if a["kind"] == "high" else (b, a)
            self.assertGreater(high["height"], low["height"])

    def test_usage_names_what_the_outputs_hold(self):
        usage = run("--help").stdout
        for part in ["満潮", "干潮", '"kind": "high" or "low"', "祝日", "UIDs", "--scale 1|2|3|4",
                     "tokyo, とうきょう"]:
            self.assertIn(part, usage)


if __name__ == "__main__":
    unittest.main()
