#!/usr/bin/python3
"""Places of one's own on the command line, and the calibration.

A place from --places FILE is taken wherever a PORT is; a port's name means
the port, place:NAME the place; the JSON of a place carries "place"; a line
of the file that was refused is named with its line number (status 1) when
asked for, and told on the standard error otherwise. calibrate finds the
numbers back from observations made from another port's predictions, and
refuses bad arguments (status 2) and too few observations (status 1).

usage: places_test.py VARNOKEL-CLI
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CLI = sys.argv.pop(1)


def run(*args):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=120,
                          env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})


PLACES = ("\ufeff名前,緯度,経度,基準港,満潮時差,干潮時差,潮高比,平均水面\r\n"
          "城ヶ島の磯,35.13,139.61,油壺,5,8,1.02,\r\n"
          "東京,35.6,139.8,14油壺.td2,60,60,1.0,100\r\n"
          "比が大きい,35,139,油壺,5,8,9,\r\n")


class Places(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.places = os.path.join(self.dir.name, "myplaces.csv")
        with open(self.places, "w", encoding="utf-8", newline="") as f:
            f.write(PLACES)

    def tearDown(self):
        self.dir.cleanup()

    def table(self, name, *more):
        return run("table", name, "2024-06-21", "--json", "--places", self.places, *more)

    def test_a_place_is_its_standard_ports_waters_moved(self):
        port = json.loads(run("table", "油壺", "2024-06-21", "--json").stdout)
        got = self.table("城ヶ島の磯")
        self.assertEqual(got.returncode, 0, got.stderr)
        place = json.loads(got.stdout)
        self.assertEqual(place["port"], "城ヶ島の磯")
        self.assertEqual(place["place"], {"reference": "14油壺.td2", "hw_minutes": 5, "lw_minutes": 8,
                                          "ratio": 1.02, "mean_level_cm": place["place"]["mean_level_cm"]})
        self.assertAlmostEqual(place["place"]["mean_level_cm"], 1.02 * 93.0, places=6)
        self.assertEqual((place["latitude"], place["longitude"]), (35.13, 139.61))
        self.assertNotIn("place", port)
        # The first high water 5 minutes later, the first low water 8.
        first = {t["kind"]: t for t in reversed(place["days"][0]["tides"])}
        ref = {t["kind"]: t for t in reversed(port["days"][0]["tides"])}
        self.assertAlmostEqual(first["high"]["time"] - ref["high"]["time"], 5 / 60, places=6)
        self.assertAlmostEqual(first["low"]["time"] - ref["low"]["time"], 8 / 60, places=6)
        # The refused line is told, and the rest works.
        self.assertIn("myplaces.csv:4: height ratio", got.stderr)

    def test_a_ports_name_means_the_port_and_place_colon_the_place(self):
        port = json.loads(self.table("東京").stdout)
        self.assertEqual(port["file"], "13東京.td2")
        self.assertNotIn("place", port)
        place = json.loads(self.table("place:東京").stdout)
        self.assertEqual(place["place"]["reference"], "14油壺.td2")
        self.assertEqual(place["place"]["mean_level_cm"], 100)

    def test_refused_lines_and_bad_options(self):
        got = self.table("比が大きい")
        self.assertEqual(got.returncode, 1)
        self.assertIn("myplaces.csv:4: height ratio is not from 0.1 to 5.0", got.stderr)
        got = self.table("place:どこにもない")
        self.assertEqual(got.returncode, 1)
        self.assertIn("no place", got.stderr)
        got = run("table", "城ヶ島の磯", "2024-06-21", "--places")
        self.assertEqual(got.returncode, 2)
        self.assertIn("--places", got.stderr)
        got = run("table", "place:城ヶ島の磯", "2024-06-21", "--places", os.path.join(self.dir.name, "none.csv"))
        self.assertEqual(got.returncode, 1)
        self.assertIn("cannot read the places file", got.stderr)

    def test_every_command_that_takes_a_port_takes_a_place(self):
        for args in (["heights", "城ヶ島の磯", "2024-06-21"],
                     ["export", "城ヶ島の磯", "2024-06-21", "2024-06-22", "--format", "csv"],
                     ["lows", "城ヶ島の磯", "2024-06-01", "--json"],
                     ["windows", "城ヶ島の磯", "2024-06-01", "--below", "40", "--json"]):
            with self.subTest(command=args[0]):
                got = run(*args, "--places", self.places)
                self.assertEqual(got.returncode, 0, got.stderr)
                self.assertIn("城ヶ島の磯", got.stdout)
                if args[-1] == "--json":
                    self.assertEqual(json.loads(got.stdout)["place"]["reference"], "14油壺.td2")


class Calibrate(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def observations(self, port, days, name="obs.csv"):
        table = json.loads(run("table", port, "2024-06-01", str(days), "--json").stdout)
        lines = ["日付,時刻,種類,潮位"]
        for i, day in enumerate(table["days"]):
            for t in day["tides"]:
                hm = t["text"].split()[0]
                height = "" if i % 3 == 2 else str(round(t["height"]))
                lines.append(f"{day['date']},{hm},{'満潮' if t['kind'] == 'high' else '干潮'},{height}")
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        return path, len(lines) - 1

    def test_observations_made_from_another_port(self):
        obs, count = self.observations("横須賀", 7)
        got = run("calibrate", "油壺", obs, "--json")
        self.assertEqual(got.returncode, 0, got.stderr)
        c = json.loads(got.stdout)
        self.assertLessEqual(abs(c["hw_minutes"]), 60)
        self.assertLessEqual(abs(c["lw_minutes"]), 60)
        self.assertTrue(0.7 < c["ratio"] < 1.5, c["ratio"])
        self.assertEqual(len(c["pairs"]), count)
        self.assertTrue(all(p["residual_cm"] is None or abs(p["residual_cm"]) < 20 for p in c["pairs"]))
        self.assertTrue(c["line"].startswith("obs,35.1"), c["line"])
        self.assertIn(",14油壺.td2,%d,%d," % (c["hw_minutes"], c["lw_minutes"]), c["line"])
        # The line is one a places file takes: the place then works.
        places = os.path.join(self.dir.name, "myplaces.csv")
        with open(places, "w", encoding="utf-8") as f:
            f.write("名前,緯度,経度,基準港,満潮時差,干潮時差,潮高比,平均水面\n" + c["line"] + "\n")
        got = run("table", "obs", "2024-06-02", "--json", "--places", places)
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertEqual(json.loads(got.stdout)["place"]["hw_minutes"], c["hw_minutes"])
        text = run("calibrate", "油壺", obs)
        self.assertEqual(text.returncode, 0, text.stderr)
        self.assertIn("myplaces.csv の行: " + c["line"], text.stdout)

    def test_refusals(self):
        obs, _ = self.observations("横須賀", 1)
        got = run("calibrate", "油壺", obs, "--jsn")
        self.assertEqual(got.returncode, 2)
        self.assertIn("--jsn", got.stderr)
        self.assertEqual(run("calibrate", "油壺").returncode, 2)
        few = os.path.join(self.dir.name, "few.csv")
        with open(few, "w", encoding="utf-8") as f:
            f.write("日付,時刻,種類,潮位\n2024-06-01,5:00,満潮,100\n")
        got = run("calibrate", "油壺", few)
        self.assertEqual(got.returncode, 1)
        self.assertIn("too few observations", got.stderr)
        with open(few, "w", encoding="utf-8") as f:
            f.write("日付,時刻,種類,潮位\n2024-06-01,5:00,満潮,100\n2024-06-01,5:00,大潮,100\n")
        got = run("calibrate", "油壺", few)
        self.assertEqual(got.returncode, 1)
        self.assertIn("line 3", got.stderr)


if __name__ == "__main__":
    unittest.main()
