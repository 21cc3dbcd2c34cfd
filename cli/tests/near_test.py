#!/usr/bin/python3
"""varnokel-cli near and map: the ports nearest to a point, the map.

The list is checked against distances and bearings worked out here by
another road than the program's (vectors of the unit sphere, radius
6371.0 km) over the port files beside the program; the map is drawn as a
PNG (at --scale 2) and a PDF; bad arguments of both end with status 2 and a
message naming the argument.

usage: near_test.py VARNOKEL-CLI
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

CLI = sys.argv.pop(1)
DT = os.path.join(os.path.dirname(os.path.abspath(CLI)), "DT")
CODES = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 22, 23, 24, 26, 27, 28, 30, 31, 32, 33, 34, 35,
         36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 80}


def run(*args):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=60,
                          env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})


def ports():
    """(file, lat, lon) of every port the menus list, in decimal degrees."""
    out = []
    for f in os.listdir(DT):
        if not f.lower().endswith(".td2") or not f[:2].isdigit() or int(f[:2]) not in CODES:
            continue
        with open(os.path.join(DT, f), "rb") as fh:
            first = fh.readline()
        try:
            text = first.decode("utf-8")
        except UnicodeDecodeError:
            text = first.decode("cp932")
        fields = text.strip().split(",")
        dm = [float(x) for x in fields[1:3]]
        deg = [math.trunc(v) + (v - math.trunc(v)) * 100 / 60 for v in dm]
        out.append((f, deg[0], deg[1]))
    return out


def vector(lat, lon):
    la, lo = math.radians(lat), math.radians(lon)
    return (math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la))


def km(lat1, lon1, lat2, lon2):
    a, b = vector(lat1, lon1), vector(lat2, lon2)
    chord = math.dist(a, b)
    return 2 * 6371.0 * math.asin(chord / 2)


def bearing(lat1, lon1, lat2, lon2):
    p, q = vector(lat1, lon1), vector(lat2, lon2)
    la, lo = math.radians(lat1), math.radians(lon1)
    east = (-math.sin(lo), math.cos(lo), 0)
    north = (-math.sin(la) * math.cos(lo), -math.sin(la) * math.sin(lo), math.cos(la))
    d = [q[i] - p[i] for i in range(3)]
    return math.degrees(math.atan2(sum(d[i] * east[i] for i in range(3)),
                                   sum(d[i] * north[i] for i in range(3)))) % 360


class Nearest(unittest.TestCase):
    def test_nearest_ports_against_the_sphere(self):
        all_ports = ports()
        self.assertGreater(len(all_ports), 200)
        for lat, lon, count in [(35.15, 139.61, None), (34.3, 133.9, "12"), (43.0, 144.4, "1"),
                                (24.3, 123.0, "3"), (-33.9, 151.2, "2"), (21.3, -157.9, "4")]:
            with self.subTest(point=(lat, lon)):
                args = ["near", str(lat), str(lon), "--json"] + (["--count", count] if count else [])
                got = run(*args)
                self.assertEqual(got.returncode, 0, got.stderr)
                listed = json.loads(got.stdout)["ports"]
                want = sorted(all_ports, key=lambda p: (km(lat, lon, p[1], p[2]), p[0]))[:int(count or 5)]
                self.assertEqual([p["file"] for p in listed], [p[0] for p in want])
                for p, (f, plat, plon) in zip(listed, want):
                    self.assertEqual(set(p), {"name", "file", "latitude", "longitude", "distance_km", "bearing_deg"})
                    self.assertEqual(p["name"], f[2:-4])
                    self.assertAlmostEqual(p["latitude"], plat, places=6)
                    self.assertAlmostEqual(p["longitude"], plon, places=6)
                    self.assertLessEqual(abs(p["distance_km"] - km(lat, lon, plat, plon)), 0.05 + 1e-9)
                    self.assertEqual(p["distance_km"], round(p["distance_km"], 1))
                    b = bearing(lat, lon, plat, plon)
                    self.assertLessEqual(min(abs(p["bearing_deg"] - b), 360 - abs(p["bearing_deg"] - b)), 0.05 + 1e-9)
                distances = [p["distance_km"] for p in listed]
                self.assertEqual(distances, sorted(distances))

    def test_text_lists_distance_direction_and_the_note(self):
        got = run("near", "35.15", "139.61")
        self.assertEqual(got.returncode, 0, got.stderr)
        lines = got.stdout.splitlines()
        self.assertEqual(len(lines), 6)
        self.assertRegex(lines[0], r"^ +1\.9 km +18\.1° 北北東  油壺 \(14油壺\.td2\)  35°10′N 139°37′E$")
        self.assertIn("最寄りの港", lines[5])


class BadArguments(unittest.TestCase):
    def test_refused_with_status_2_naming_the_argument(self):
        for args, said in [
            (["91", "139"], "LAT: \"91\""),
            (["-90.5", "139"], "LAT: \"-90.5\""),
            (["35N", "139"], "LAT: \"35N\""),
            (["", "139"], "LAT: \"\""),
            (["35", "180.01"], "LON: \"180.01\""),
            (["35", "1e2"], "LON: \"1e2\""),
            (["35", "+139"], "LON: \"+139\""),
            (["35", "nan"], "LON: \"nan\""),
            (["35"], "LAT and LON are needed"),
            (["35", "139", "140"], "LAT and LON are needed"),
            (["35", "139", "--count", "0"], "--count: \"0\""),
            (["35", "139", "--count", "1001"], "--count: \"1001\""),
            (["35", "139", "--count", "2.5"], "--count: \"2.5\""),
            (["35", "139", "--count"], "--count needs a value"),
            (["35", "139", "--count", "--json"], "--count needs a value"),
            (["35", "139", "--near"], "unknown option \"--near\""),
        ]:
            with self.subTest(args=args):
                got = run("near", *args)
                self.assertEqual(got.returncode, 2, got.stdout)
                self.assertIn(said, got.stderr)
                self.assertEqual(got.stdout, "")


@unittest.skipUnless(os.path.exists(os.path.join(os.path.dirname(os.path.abspath(CLI)), "varnokel-draw")),
                     "built without the drawing program")
class MapCommand(unittest.TestCase):
    def run_map(self, *args):
        return subprocess.run([CLI, "map", *args], capture_output=True, text=True, timeout=120,
                              env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin", "QT_QPA_PLATFORM": "offscreen",
                                   "XDG_RUNTIME_DIR": tempfile.gettempdir()})

    def test_pictures_and_bad_arguments(self):
        with tempfile.TemporaryDirectory() as d:
            png, pdf = os.path.join(d, "地図.png"), os.path.join(d, "地図.pdf")
            got = self.run_map("--out", png, "--around", "35.15", "139.61", "--km", "30", "--scale", "2")
            self.assertEqual(got.returncode, 0, got.stderr)
            with open(png, "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(int.from_bytes(head[16:20], "big"), 2400)  # 1200 pixels at scale 2
            got = self.run_map("--out", pdf)
            self.assertEqual(got.returncode, 0, got.stderr)
            with open(pdf, "rb") as f:
                self.assertTrue(f.read().startswith(b"%PDF"))
            for args, said in [
                ([], "--out FILE.png or FILE.pdf is needed"),
                (["--out", os.path.join(d, "x.txt")], "--out: "),
                (["--out", png, "--km", "30"], "--km needs --around"),
                (["--out", png, "--around", "35", "139"], "--around needs --km"),
                (["--out", png, "--around", "35"], "--around needs two values"),
                (["--out", png, "--around", "95", "139", "--km", "30"], "--around LAT: \"95\""),
                (["--out", png, "--around", "35", "200", "--km", "30"], "--around LON: \"200\""),
                (["--out", png, "--around", "35", "139", "--km", "5"], "--km: \"5\""),
                (["--out", png, "--scale", "5"], "--scale: \"5\""),
                (["--out", pdf, "--scale", "2"], "--scale is for .png"),
                (["--out", png, "--zoom", "2"], "unknown option \"--zoom\""),
            ]:
                with self.subTest(args=args):
                    got = self.run_map(*args)
                    self.assertEqual(got.returncode, 2, got.stderr)
                    self.assertIn(said, got.stderr)


if __name__ == "__main__":
    unittest.main()
