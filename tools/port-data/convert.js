// Writes the program's port data files (data/DT/*.td2) from the harmonic
// constants of @neaps/tide-database. Run: npm ci && npm run convert
// (or: node convert.js [output directory]). See README.md.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import iconv from "iconv-lite";
import * as db from "@neaps/tide-database";
import { CONSTITUENTS, norm360 } from "./constituents.js";
import { EPOCH, phaseOffsets } from "./phase.js";
import { sourceConstituents } from "./sourcemap.js";
import { CODE_BY_REGION, PREFECTURE_NAME, codeText } from "./prefectures.js";
import { ABROAD, JAPAN } from "./stations.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const outDir = path.resolve(process.argv[2] ?? path.join(here, "..", "..", "data", "DT"));
const dbVersion = JSON.parse(
  fs.readFileSync(path.join(here, "node_modules", "@neaps", "tide-database", "package.json"), "utf8"),
).version;
const predictorVersion = JSON.parse(
  fs.readFileSync(path.join(here, "node_modules", "@neaps", "tide-predictor", "package.json"), "utf8"),
).version;

// Agency order used only to break a tie of quality scores.
const AGENCY_ORDER = ["jodc_jma", "jodc_jcg", "jodc_giaj", "jodc_pahb", "uhslc_fd", "uhslc_rq"];
const MAX_MERGE_KM = 10;

function fail(message) {
  console.error(`convert: ${message}`);
  process.exit(1);
}

function agencyRank(id) {
  const i = AGENCY_ORDER.findIndex((a) => id.endsWith(a));
  return i < 0 ? AGENCY_ORDER.length : i;
}

function distanceKm(a, b) {
  const r = Math.PI / 180;
  const x = (b.longitude - a.longitude) * r * Math.cos(((a.latitude + b.latitude) / 2) * r);
  const y = (b.latitude - a.latitude) * r;
  return 6371 * Math.hypot(x, y);
}

/** Degrees.minutes text of a decimal angle, minutes rounded (60 carried). */
export function degMinText(value) {
  const sign = value < 0 ? "-" : "";
  let minutes = Math.round(Math.abs(value) * 60);
  const degrees = Math.floor(minutes / 60);
  minutes -= degrees * 60;
  return `${sign}${degrees}.${String(minutes).padStart(2, "0")}`;
}

/** The decimal degrees the program reads back from a degrees.minutes text. */
function degMinValue(text) {
  const [d, m] = text.replace("-", "").split(".");
  const v = Number(d) + Number(m) / 60;
  return text.startsWith("-") ? -v : v;
}

function fixed2(x) {
  const t = x.toFixed(2);
  return t === "-0.00" ? "0.00" : t;
}

// ---------------------------------------------------------------- stations
const accepted = new Set(db.stations.map((s) => s.id));
const japanese = db.stations.filter((s) => s.country_code === "JP" && s.kind === "tide");
const unnamed = japanese.filter((s) => !JAPAN[s.id]).map((s) => `${s.id} (${s.name}, ${s.region})`);
if (unnamed.length) fail(`accepted Japanese stations without a Japanese name:\n  ${unnamed.join("\n  ")}`);
for (const id of [...Object.keys(JAPAN), ...Object.keys(ABROAD)]) {
  if (!db.stationsById.get(id)) fail(`${id} is not in the database`);
  if (!accepted.has(id)) fail(`${id} does not pass the database's quality gate`);
}

const candidates = [];
for (const s of japanese) {
  const entry = JAPAN[s.id];
  const code = entry.code ?? CODE_BY_REGION.get(s.region);
  if (!code) fail(`${s.id}: no prefecture code for region ${s.region}`);
  candidates.push({ station: s, name: entry.name, code, unconfirmed: !!entry.unconfirmed });
}
for (const [id, entry] of Object.entries(ABROAD)) {
  candidates.push({ station: db.stationsById.get(id), name: entry.name, code: 80, unconfirmed: false });
}

// One port per prefecture code and Japanese name: the records of a group
// are the same gauge or gauges of the same harbour (checked: within
// MAX_MERGE_KM). The record with the highest quality score of the database
// wins (the rule the database applies to the duplicates it drops itself);
// a tie goes to the operating agency's own record.
const groups = new Map();
for (const c of candidates) {
  const key = `${codeText(c.code)}${c.name}`;
  if (!groups.has(key)) groups.set(key, []);
  groups.get(key).push(c);
}
const ports = [];
const merges = [];
for (const [key, members] of groups) {
  for (const a of members)
    for (const b of members)
      if (distanceKm(a.station, b.station) > MAX_MERGE_KM)
        fail(`${key}: ${a.station.id} and ${b.station.id} are more than ${MAX_MERGE_KM} km apart`);
  members.sort(
    (a, b) =>
      (b.station.quality?.score ?? 0) - (a.station.quality?.score ?? 0) ||
      agencyRank(a.station.id) - agencyRank(b.station.id),
  );
  const winner = members[0];
  if (members.length > 1) merges.push({ key, winner, dropped: members.slice(1) });
  ports.push({ ...winner, file: `${key}.td2` });
}
ports.sort((a, b) => (a.file < b.file ? -1 : a.file > b.file ? 1 : 0));

// ------------------------------------------------------------- file body
const offsets = phaseOffsets(EPOCH);

function portFile(port) {
  const s = port.station;
  const latText = degMinText(s.latitude);
  const lonText = degMinText(s.longitude);
  const lon = degMinValue(lonText); // what the program will use
  const amp = new Array(40).fill(0);
  const kappa = new Array(40).fill(0);
  const used = new Array(40).fill(null);
  for (const hc of sourceConstituents(s)) {
    const j = hc.j;
    used[j] = hc.name;
    const c = CONSTITUENTS[j];
    amp[j] = hc.amplitude * 100;
    kappa[j] = norm360(hc.phase + c.species * lon + offsets[j]);
  }
  const ampText = amp.map(fixed2);
  const kappaText = kappa.map((k, j) => (amp[j] === 0 ? "0.00" : fixed2(norm360(Number(k.toFixed(2))))));
  // Z0: mean level above the Japanese tide-table datum, the sum of the
  // written amplitudes of M2, S2, K1 and O1.
  const z0 = [24, 28, 13, 7].reduce((sum, j) => sum + Number(ampText[j]), 0);
  const lines = [`"${port.name}",${latText},${lonText},${fixed2(z0)}`];
  CONSTITUENTS.forEach((c, j) => lines.push(`"${c.name}",${ampText[j]},${kappaText[j]}`));
  return { text: lines.join("\r\n") + "\r\n", lat: latText, lon: lonText, z0, used };
}

// ------------------------------------------------------------------ write
fs.mkdirSync(outDir, { recursive: true });
for (const f of fs.readdirSync(outDir)) if (/\.td2$/i.test(f)) fs.unlinkSync(path.join(outDir, f));

const listing = [];
for (const port of ports) {
  const { text, lat, lon, z0, used } = portFile(port);
  const bytes = iconv.encode(text, "cp932");
  if (iconv.decode(bytes, "cp932") !== text) fail(`${port.file}: not representable in CP932`);
  fs.writeFileSync(path.join(outDir, port.file), bytes);
  const s = port.station;
  listing.push({
    file: port.file,
    id: s.id,
    lat,
    lon,
    z0,
    count: used.filter(Boolean).length,
    epoch: s.epoch ? `${s.epoch.start}..${s.epoch.end}` : "",
    licence: s.license?.type ?? "",
  });
}

// ----------------------------------------------------------- provenance
const byCode = new Map();
for (const p of ports) byCode.set(p.code, (byCode.get(p.code) ?? 0) + 1);
const unconfirmed = ports.filter((p) => p.unconfirmed).map((p) => p.file);
const source = [
  "港の調和定数データ / Harmonic constants of the ports",
  "",
  "出典 / Source:",
  "  TICON-4: TIdal CONstants based on GESLA-4 sea-level records.",
  "  Hart-Davis, M., Dettmering, D., Seitz, F. (2025), SEANOE.",
  "  https://doi.org/10.17882/109129",
  "  ライセンス / Licence: CC BY 4.0 (https://creativecommons.org/licenses/by/4.0/)",
  `  as distributed in the Neaps tide database, npm package @neaps/tide-database ${dbVersion}`,
  "  (https://github.com/openwatersio/tide-database), stations that pass its quality gate.",
  "  ホノルル only: US National Oceanic and Atmospheric Administration, station 1612340",
  "  (public domain), from the same database.",
  "",
  "改変 / Changes made for this program:",
  "  amplitudes converted from metres to centimetres; Greenwich phase lags g converted to",
  "  local phase lags kappa = g + species x longitude + a per-constituent constant that",
  "  accounts for the program's equilibrium arguments; only the program's 40 constituents",
  "  kept (those missing in the source written with amplitude 0); positions rounded to the",
  "  minute; Japanese port names added; records of one port merged.",
  "",
  "Z0 (平均水面の高さ / mean sea level):",
  "  Z0 = H(M2) + H(S2) + H(K1) + H(O1), the height of mean sea level above the Japanese",
  "  tide-table datum (潮位表基準面, approximately the lowest low water). All heights shown",
  "  by the program are above this datum, not above the gauge's own chart datum.",
  "",
  "注意: この潮汐推算は航海に使用しないでください。",
  "NOT FOR NAVIGATION: these predictions must not be used for navigation.",
  "",
  `Generated by tools/port-data/convert.js with @neaps/tide-database ${dbVersion}`,
  `(phase offsets from @neaps/tide-predictor ${predictorVersion} definitions, evaluated at ${EPOCH.toISOString().slice(0, 10)}).`,
  `Ports: ${ports.length} (${ports.filter((p) => p.code !== 80).length} under the prefecture codes 01-47, ${byCode.get(80) ?? 0} under 80 その他).`,
  "",
  "Port file / station id / position (deg.min) / Z0 cm / constituents from the source / record span / licence:",
  ...listing.map(
    (l) => `  ${l.file}  ${l.id}  ${l.lat} ${l.lon}  Z0=${fixed2(l.z0)}  n=${l.count}  ${l.epoch}  ${l.licence}`,
  ),
  "",
];
fs.writeFileSync(path.join(outDir, "SOURCE.txt"), source.join("\n"));

// ---------------------------------------------------------------- report
console.log(`wrote ${ports.length} port files to ${outDir}`);
for (const [code, n] of [...byCode].sort((a, b) => a[0] - b[0]))
  console.log(`  ${codeText(code)} ${PREFECTURE_NAME.get(code)}: ${n}`);
console.log("merged records (winner first):");
for (const m of merges) {
  const fmt = (c) => `${c.station.id} [${c.station.quality?.score}]`;
  const km = Math.max(...m.dropped.map((d) => distanceKm(m.winner.station, d.station))).toFixed(1);
  console.log(`  ${m.key}: ${fmt(m.winner)} over ${m.dropped.map(fmt).join(", ")} (${km} km)`);
}
console.log(`unconfirmed names: ${unconfirmed.join(" ")}`);
console.log(`phase offsets (deg): ${CONSTITUENTS.map((c, j) => (offsets[j] ? `${c.name} ${offsets[j]}` : "")).filter(Boolean).join(", ")}`);
