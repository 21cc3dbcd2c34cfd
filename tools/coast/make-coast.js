// Cuts the land of Japan and its neighbours' coasts out of Natural Earth's
// 1:10m land polygons (world-atlas 2.0.2, land-10m.json) and writes it as
// the program's coast file. Run once, by hand; its output is kept in the
// repository, so neither the build nor the program needs npm or the network.
//
//   cd tools/coast && npm ci && node make-coast.js ../../data/coast/japan-coast.txt
//
// The file (read by engine/coast.cpp):
//   lines starting with "#" are comments;
//   "VARNOKEL-COAST 1"            the format and its version;
//   "UNIT 10000"                  coordinates are whole 1/10000 degrees;
//   "BOX west south east north"   the box the land was cut to, in units;
//   "RINGS n"                     how many rings follow;
//   "R k" and then k lines        one ring of k points: the first point
//                                 "lon lat" in units, each next one as its
//                                 difference from the one before.
// Every ring is land (an outline, no holes); it closes by itself (the last
// point is not repeated). East longitude and north latitude are positive.
import { feature } from "topojson-client";
import { readFileSync, writeFileSync, renameSync } from "fs";
import { createRequire } from "module";

const require = createRequire(import.meta.url);
const UNIT = 10000;
// 与那国 and Taiwan in the west, 南鳥島 in the east, Guam and Saipan in
// the south, Sakhalin and the Russian coast across from Hokkaido in the north.
const BOX = { west: 118, south: 12, east: 155, north: 50 };

const out = process.argv[2];
if (!out) {
  console.error("usage: node make-coast.js OUTPUT");
  process.exit(2);
}

const atlasPackage = require("world-atlas/package.json");
if (atlasPackage.version !== "2.0.2") {
  console.error(`world-atlas ${atlasPackage.version} found, 2.0.2 expected (npm ci)`);
  process.exit(1);
}
const topology = JSON.parse(readFileSync(require.resolve("world-atlas/land-10m.json"), "utf8"));
const land = feature(topology, topology.objects.land);
const features = land.type === "FeatureCollection" ? land.features : [land];

// One ring clipped against one side of the box (Sutherland and Hodgman).
function clipSide(ring, inside, cross) {
  const result = [];
  for (let i = 0; i < ring.length; i++) {
    const a = ring[(i + ring.length - 1) % ring.length], b = ring[i];
    const ia = inside(a), ib = inside(b);
    if (ib) {
      if (!ia) result.push(cross(a, b));
      result.push(b);
    } else if (ia) {
      result.push(cross(a, b));
    }
  }
  return result;
}
const atX = (x) => (a, b) => [x, a[1] + ((b[1] - a[1]) * (x - a[0])) / (b[0] - a[0])];
const atY = (y) => (a, b) => [a[0] + ((b[0] - a[0]) * (y - a[1])) / (b[1] - a[1]), y];
function clip(ring) {
  let r = ring;
  r = clipSide(r, (p) => p[0] >= BOX.west, atX(BOX.west));
  r = clipSide(r, (p) => p[0] <= BOX.east, atX(BOX.east));
  r = clipSide(r, (p) => p[1] >= BOX.south, atY(BOX.south));
  r = clipSide(r, (p) => p[1] <= BOX.north, atY(BOX.north));
  return r;
}

const rings = [];
let pointsIn = 0;
for (const f of features) {
  const g = f.geometry;
  const polygons = g.type === "Polygon" ? [g.coordinates] : g.type === "MultiPolygon" ? g.coordinates : [];
  for (const polygon of polygons) {
    polygon.forEach((ring, index) => {
      const open = ring.slice(0, -1);  // GeoJSON repeats the first point last
      const clipped = clip(open);
      if (clipped.length < 3) return;
      if (index > 0) {
        console.error("a hole in the land inside the box: the format has none");
        process.exit(1);
      }
      // Whole units, without repeats.
      const q = [];
      for (const [x, y] of clipped) {
        const p = [Math.round(x * UNIT), Math.round(y * UNIT)];
        const last = q[q.length - 1];
        if (!last || last[0] !== p[0] || last[1] !== p[1]) q.push(p);
      }
      while (q.length > 1 && q[0][0] === q[q.length - 1][0] && q[0][1] === q[q.length - 1][1]) q.pop();
      if (q.length < 3) return;
      let area = 0;
      for (let i = 0; i < q.length; i++) {
        const a = q[i], b = q[(i + 1) % q.length];
        area += a[0] * b[1] - b[0] * a[1];
      }
      if (area === 0) return;
      rings.push(q);
      pointsIn += q.length;
    });
  }
}
// The largest first, so a reader that stops early still has the main islands.
rings.sort((a, b) => b.length - a.length);

const lines = [
  "# The land of Japan and its neighbours' coasts: Natural Earth 1:10m land",
  "# (public domain), from the npm package world-atlas 2.0.2, land-10m.json,",
  "# cut to the box below by tools/coast/make-coast.js. See SOURCE.txt.",
  "VARNOKEL-COAST 1",
  `UNIT ${UNIT}`,
  `BOX ${BOX.west * UNIT} ${BOX.south * UNIT} ${BOX.east * UNIT} ${BOX.north * UNIT}`,
  `RINGS ${rings.length}`,
];
for (const q of rings) {
  lines.push(`R ${q.length}`);
  lines.push(`${q[0][0]} ${q[0][1]}`);
  for (let i = 1; i < q.length; i++) lines.push(`${q[i][0] - q[i - 1][0]} ${q[i][1] - q[i - 1][1]}`);
}
const tmp = out + ".tmp";
writeFileSync(tmp, lines.join("\n") + "\n");
renameSync(tmp, out);
console.log(`${rings.length} rings, ${pointsIn} points written to ${out}`);
