// Compares the program's predictions (varnokel-cli) with @neaps/tide-predictor
// fed with the source constants of the same port, restricted to the
// constituents written in the port file.
//
//   node validate.js [--month YYYY-MM] [--cli PATH] [--dir DIR] [PORT.td2 ...]
//
// DIR is the folder of port files and SOURCE.txt (default data/DT); give the
// output folder of convert.js to check the whole TICON-derived set. Only
// TICON-derived files can be checked here; the files fitted to the agency's
// tables are checked by validate_jma.py.
//
// For each port: RMS and largest difference of the 20-minute heights of the
// month (ours minus Z0 against the source's level about mean sea level, cm),
// the same with M1 left out on both sides, and the time differences of the
// high and low waters of our table matched to the predictor's extremes.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import iconv from "iconv-lite";
import * as db from "@neaps/tide-database";
import { createTidePredictor } from "@neaps/tide-predictor";
import { CONSTITUENTS } from "./constituents.js";
import { sourceConstituents } from "./sourcemap.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..", "..");
let portDir = path.join(repo, "data", "DT");

const DEFAULT_PORTS = [
  "13東京.td2", // semidiurnal, Tokyo Bay
  "01函館.td2", // mixed, strong diurnal inequality
  "16富山.td2", // small, nearly diurnal tide of the Sea of Japan
  "27大阪.td2",
  "42長崎.td2",
  "47那覇.td2",
  "80基隆.td2", // outside the Japan area: zone +8 h
  "80ホノルル.td2", // negative longitude: zone -11 h
];

function parseArgs(argv) {
  const opts = { month: "2024-06", cli: process.env.VARNOKEL_CLI, ports: [], detail: false };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--month") opts.month = argv[++i];
    else if (argv[i] === "--detail") opts.detail = true;
    else if (argv[i] === "--cli") opts.cli = argv[++i];
    else if (argv[i] === "--dir") portDir = path.resolve(argv[++i]);
    else opts.ports.push(argv[i]);
  }
  if (!opts.ports.length) opts.ports = DEFAULT_PORTS;
  if (!opts.cli) {
    opts.cli = ["build", "build-data"]
      .map((d) => path.join(repo, d, "bin", "varnokel-cli"))
      .find((p) => fs.existsSync(p));
  }
  if (!opts.cli || !fs.existsSync(opts.cli)) {
    console.error("validate: varnokel-cli not found (build it, or give --cli PATH / VARNOKEL_CLI)");
    process.exit(2);
  }
  if (!/^\d{4}-\d{2}$/.test(opts.month)) {
    console.error("validate: --month must be YYYY-MM");
    process.exit(2);
  }
  return opts;
}

/** Station ids of the port files, from the listing in SOURCE.txt. */
function stationIds() {
  const ids = new Map();
  for (const line of fs.readFileSync(path.join(portDir, "SOURCE.txt"), "utf8").split("\n")) {
    const m = line.match(/^\s+(\S+\.td2)\s+(\S+)/);
    if (m) ids.set(m[1], m[2]);
  }
  return ids;
}

function cli(cliPath, args) {
  return JSON.parse(execFileSync(cliPath, args, { encoding: "utf8", maxBuffer: 64 << 20 }));
}

/** A copy of a port file with the M1 amplitude set to 0, in a temporary directory. */
function withoutM1(file, tmp) {
  const text = iconv.decode(fs.readFileSync(path.join(portDir, file)), "cp932");
  const m1 = CONSTITUENTS.findIndex((c) => c.name === "M1");
  const lines = text.split("\r\n");
  const fields = lines[1 + m1].split(",");
  fields[1] = "0.00";
  lines[1 + m1] = fields.join(",");
  const out = path.join(tmp, file);
  fs.writeFileSync(out, iconv.encode(lines.join("\r\n"), "cp932"));
  return out;
}

function daysInMonth(month) {
  const [y, m] = month.split("-").map(Number);
  return new Date(Date.UTC(y, m, 0)).getUTCDate();
}

function heightStats(ours, z0, theirs) {
  let sum = 0;
  let max = 0;
  for (let i = 0; i < ours.length; i++) {
    const d = ours[i] - z0 - theirs[i].level * 100;
    sum += d * d;
    max = Math.max(max, Math.abs(d));
  }
  return { rms: Math.sqrt(sum / ours.length), max };
}

function compare(opts, file, stationId, tmp) {
  const station = db.stationsById.get(stationId);
  if (!station) throw new Error(`${file}: station ${stationId} not in the database`);
  const all = sourceConstituents(station).filter((c) => c.amplitude > 0);
  const noM1 = all.filter((c) => CONSTITUENTS[c.j].name !== "M1");
  const days = daysInMonth(opts.month);
  const date = `${opts.month}-01`;
  const portPath = path.join(portDir, file);

  const table = cli(opts.cli, ["table", portPath, date, String(days), "--json"]);
  const heights = cli(opts.cli, ["heights", portPath, date, String(days), "--step", "20"]);
  const zone = table.zone_hours;
  const z0 = Number(iconv.decode(fs.readFileSync(portPath), "cp932").split("\r\n")[0].split(",")[3]);

  const [y, m] = opts.month.split("-").map(Number);
  const startMs = Date.UTC(y, m - 1, 1) - zone * 3600e3; // 0 h zone time of day 1
  const endMs = startMs + days * 86400e3 - 1200e3;
  const predict = (cs) =>
    createTidePredictor(cs.map(({ name, amplitude, phase }) => ({ name, amplitude, phase }))).getTimelinePrediction({
      start: new Date(startMs),
      end: new Date(endMs),
      timeFidelity: 1200,
    });
  const flat = (h) => h.days.flatMap((d) => d.heights);
  const hAll = heightStats(flat(heights), z0, predict(all));

  const noM1Path = withoutM1(file, tmp);
  const heightsNoM1 = cli(opts.cli, ["heights", noM1Path, date, String(days), "--step", "20"]);
  const tableNoM1 = cli(opts.cli, ["table", noM1Path, date, String(days), "--json"]);
  const hNoM1 = heightStats(flat(heightsNoM1), z0, predict(noM1));
  const tpAll = turningPoints(table, all, startMs, endMs, days, z0);
  const tpNoM1 = turningPoints(tableNoM1, noM1, startMs, endMs, days, z0);
  return { file, zone, n: all.length, hAll, hNoM1, tpAll, tpNoM1 };
}

// Our high and low waters (zone hours of each day) matched to the
// predictor's extremes, both in hours from 0 h zone time of day 1.
function turningPoints(table, constituents, startMs, endMs, days, z0) {
  const oursTp = table.days.flatMap((d, i) => d.tides.map((t) => ({ t: i * 24 + t.time, h: t.height })));
  const theirs = createTidePredictor(constituents.map(({ name, amplitude, phase }) => ({ name, amplitude, phase })))
    .getExtremesPrediction({ start: new Date(startMs - 86400e3), end: new Date(endMs + 86400e3) })
    .map((e) => ({ t: (e.time.getTime() - startMs) / 3600e3, h: e.level * 100 + z0, high: e.high }))
    .filter((e) => e.t > 0 && e.t < days * 24);
  const dts = [];
  const notes = [];
  const used = new Set();
  // Prominence of our turning point i: the smaller height difference to its
  // neighbours in our list (a flat stand or a double low water has little).
  const prominence = (i) =>
    Math.min(
      i > 0 ? Math.abs(oursTp[i].h - oursTp[i - 1].h) : Infinity,
      i + 1 < oursTp.length ? Math.abs(oursTp[i].h - oursTp[i + 1].h) : Infinity,
    );
  for (const [i, o] of oursTp.entries()) {
    let best = -1;
    for (let k = 0; k < theirs.length; k++)
      if (!used.has(k) && (best < 0 || Math.abs(theirs[k].t - o.t) < Math.abs(theirs[best].t - o.t))) best = k;
    const when = `day ${Math.floor(o.t / 24) + 1} ${f(o.t % 24)} h`;
    if (best >= 0 && Math.abs(theirs[best].t - o.t) <= 1.5) {
      used.add(best);
      const dt = (o.t - theirs[best].t) * 60;
      dts.push(dt);
      if (Math.abs(dt) > 2) notes.push(`${when}: ${f(dt, 1)} min, prominence ${f(prominence(i))} cm`);
    } else {
      notes.push(`${when}: no reference extreme, prominence ${f(prominence(i))} cm`);
    }
  }
  const abs = dts.map(Math.abs).sort((a, b) => a - b);
  return {
    ours: oursTp.length,
    theirs: theirs.length,
    matched: dts.length,
    within2: abs.filter((x) => x <= 2).length,
    median: abs.length ? abs[Math.floor(abs.length / 2)] : NaN,
    max: abs.length ? abs[abs.length - 1] : NaN,
    notes,
  };
}

const f = (x, d = 2) => x.toFixed(d);
const opts = parseArgs(process.argv.slice(2));
const ids = stationIds();
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "port-validate-"));
const rows = [];
try {
  for (const file of opts.ports) {
    if (!ids.has(file)) throw new Error(`${file} is not a port in ${portDir}`);
    if (!/^(ticon|noaa)\//.test(ids.get(file))) {
      console.error(`${file}: ${ids.get(file)} is not TICON-derived; check it with validate_jma.py`);
      continue;
    }
    rows.push(compare(opts, file, ids.get(file), tmp));
  }
} finally {
  fs.rmSync(tmp, { recursive: true, force: true });
}

const pct = (tp) => `${tp.within2}/${tp.matched} (${f((100 * tp.within2) / Math.max(1, tp.matched), 0)}%)`;
console.log(`Month ${opts.month}, 20-minute heights and high/low waters, ${path.relative(repo, opts.cli)}`);
console.log("");
console.log(
  "| port | zone h | constituents | RMS cm | max cm | HW+LW ours/ref | within 2 min | median min | max min " +
    "| RMS cm w/o M1 | max cm w/o M1 | within 2 min w/o M1 | max min w/o M1 |",
);
console.log("|---|---|---|---|---|---|---|---|---|---|---|---|---|");
for (const r of rows) {
  const a = r.tpAll;
  const b = r.tpNoM1;
  console.log(
    `| ${r.file} | ${r.zone} | ${r.n} | ${f(r.hAll.rms)} | ${f(r.hAll.max)} | ${a.ours}/${a.theirs} | ${pct(a)} | ` +
      `${f(a.median, 1)} | ${f(a.max, 1)} | ${f(r.hNoM1.rms)} | ${f(r.hNoM1.max)} | ${pct(b)} | ${f(b.max, 1)} |`,
  );
}
if (opts.detail) {
  console.log("");
  for (const r of rows) for (const n of r.tpAll.notes) console.log(`${r.file} ${n}`);
}
