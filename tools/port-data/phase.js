// Per-constituent difference between the program's equilibrium arguments
// and those of the source's convention (the IHO extended Doodson numbers as
// used by @neaps/tide-predictor, the reference consumer of the database).
//
// The source gives Greenwich phase lags g with
//   arg_src(t) = V0_src(t) + u - g,   V0_src = sum of Doodson coefficients
//   times (tau, s, h, p, -N, p', 90 deg), tau = T + h - s.
// The program uses
//   arg(t) = V0_our(0h UT) + u + species*Lon - speed*Zone + speed*t_zone - kappa
//          = V0_our(0h UT) + speed*t_UT + u + species*Lon - kappa.
// Both describe the same tide when
//   kappa = g + species*Lon + (V0_our - V0_src)    (all at the same instant).
// V0_our - V0_src is a constant for most constituents; for those whose
// Doodson number carries the solar perigee p' (Pi1, Psi1, T2, R2) it drifts
// by 1.7 degrees a century and is evaluated at EPOCH.
//
// M1 is the exception: the source's M1 runs at tau + p (14.4966939 deg/h),
// ours at tau (14.4920521 deg/h) with a nodal angle u(p) that itself follows
// p to within 19.5 degrees. Its offset is left at 0 for every date (see
// README.md, "M1").
import { astro, constituents as models } from "@neaps/tide-predictor";
import { CONSTITUENTS, ourV0 } from "./constituents.js";

/** Instant at which the drifting differences are evaluated (0h UT). */
export const EPOCH = new Date(Date.UTC(2025, 0, 1, 0, 0, 0));

/** The source model (tide-predictor constituent) of one of our constituents. */
export function modelOf(name) {
  return models[name] ?? models[name.toUpperCase()] ?? null;
}

/** Signed difference a - b reduced to (-180, 180]. */
export function signed180(x) {
  let r = x % 360;
  if (r <= -180) r += 360;
  if (r > 180) r -= 360;
  return r;
}

/** V0_our - V0_src at the instant `date` (must be 0h UT), degrees in (-180, 180]. */
export function differenceAt(c, date) {
  const a = astro(date);
  const model = modelOf(c.name);
  if (!model) throw new Error(`no source model for ${c.name}`);
  return signed180(ourV0(c, a.s.value, a.h.value, a.p.value) - model.value(a));
}

/** Offsets for all 40 constituents, rounded to 0.01 degree (M1: 0). */
export function phaseOffsets(epoch = EPOCH) {
  return CONSTITUENTS.map((c) =>
    c.name === "M1" ? 0 : Math.round(differenceAt(c, epoch) * 100) / 100,
  );
}
