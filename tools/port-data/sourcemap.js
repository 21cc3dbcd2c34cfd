// Which of the program's 40 constituents each source constituent is.
// A source name is matched through the constituent definitions of
// @neaps/tide-predictor (the reference consumer of the database), so its
// aliases apply: RHO1 is Rho1, LAMBDA2 is Lam2, and R3 is taken as SK3.
import { CONSTITUENTS } from "./constituents.js";
import { modelOf } from "./phase.js";

const indexOfModel = new Map(CONSTITUENTS.map((c, j) => [modelOf(c.name), j]));

/**
 * The source constituents of a station that have a place among the 40:
 * [{ j, name, amplitude (m), phase (deg, Greenwich) }], at most one per j.
 */
export function sourceConstituents(station) {
  const out = [];
  const seen = new Map();
  for (const hc of station.harmonic_constituents) {
    const j = indexOfModel.get(modelOf(hc.name));
    if (j === undefined) continue;
    if (seen.has(j))
      throw new Error(`${station.id}: ${hc.name} and ${seen.get(j)} both map to ${CONSTITUENTS[j].name}`);
    seen.set(j, hc.name);
    out.push({ j, name: hc.name, amplitude: hc.amplitude, phase: hc.phase });
  }
  return out;
}
