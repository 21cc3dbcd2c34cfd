// Angles kept as their cosine and sine (a turn), for the searches that work
// out the sun's and the moon's place a few hundred times a day: turns are
// added and subtracted by the angle-sum rules, small steps turned by their
// series, and the cosine and sine of an angle found together by one
// reduction to the nearest quarter turn and the two series there.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace varnokel {

struct Turn {
    double c, s;  // cosine, sine
};

inline Turn Plus(Turn a, Turn b) { return {a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s}; }
inline Turn Minus(Turn a, Turn b) { return {a.c * b.c + a.s * b.s, a.s * b.c - a.c * b.s}; }
inline Turn Twice(Turn a) { return {a.c * a.c - a.s * a.s, 2.0 * a.s * a.c}; }

namespace turns_detail {
// The cosine and sine of r, |r| <= pi/4 (and a little beyond), by their
// Taylor series to r^18 and r^17: the first term left out is below 1e-19.
// The polynomials in q = r^2 are evaluated in pairs of terms joined by q^2,
// q^4 and q^8 (Estrin's scheme): the steps that wait on each other are
// half as many as term by term, and the searches wait on every step. For a
// double, or for a vector of doubles (lane by lane the same operations).
template <class D>
struct CosSin {
    D c, s;
};
template <class D>
inline CosSin<D> SeriesOf(D r) {
    const D q = r * r, q2 = q * q, q4 = q2 * q2, q8 = q4 * q4;
    const D c01 = 1.0 - q * (1.0 / 2), c23 = 1.0 / 24 - q * (1.0 / 720),
            c45 = 1.0 / 40320 - q * (1.0 / 3628800), c67 = 1.0 / 479001600 - q * (1.0 / 87178291200),
            c89 = 1.0 / 20922789888000 - q * (1.0 / 6402373705728000);
    const D c = (c01 + q2 * c23) + q4 * (c45 + q2 * c67) + q8 * c89;
    const D s01 = -1.0 / 6 + q * (1.0 / 120), s23 = -1.0 / 5040 + q * (1.0 / 362880),
            s45 = -1.0 / 39916800 + q * (1.0 / 6227020800),
            s67 = -1.0 / 1307674368000 + q * (1.0 / 355687428096000);
    const D s = r + (r * q) * ((s01 + q2 * s23) + q4 * (s45 + q2 * s67));
    return {c, s};
}
// The three terms of each series SmallTurn takes below 0.004.
template <class D>
inline CosSin<D> ShortSeriesOf(D d) {
    const D q = d * d;
    return {1.0 - q * (1.0 / 2) * (1.0 - q * (1.0 / 12) * (1.0 - q * (1.0 / 30))),
            d * (1.0 - q * (1.0 / 6) * (1.0 - q * (1.0 / 20) * (1.0 - q * (1.0 / 42))))};
}
inline Turn Series(double r) {
    const CosSin<double> t = SeriesOf(r);
    return {t.c, t.s};
}
}  // namespace turns_detail

// The cosine and sine of a (radians) within about a unit in the last place
// of the library's values: a is reduced by the nearest multiple k of pi/2
// with pi/2 in three parts (33, 33 and 53 bits, so that k times each of the
// first two is exact for |k| < 2^20); outside +-1e5 (never an angle of ours)
// and for infinities and NaN the library answers.
inline Turn TurnOf(double a) {
    if (!(std::fabs(a) <= 1e5)) return {std::cos(a), std::sin(a)};
    constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
    constexpr double HalfPi1 = 0x1.921fb544p+0, HalfPi2 = 0x1.0b4611a6p-34, HalfPi3 = 0x1.3198a2e037073p-69;
    constexpr double Rounder = 0x1.8p+52;  // adding and taking it away rounds to the nearest whole number
    const double k = (a * TwoOverPi + Rounder) - Rounder;
    const double r = ((a - k * HalfPi1) - k * HalfPi2) - k * HalfPi3;
    const Turn t = turns_detail::Series(r);
    // The quarter k mod 4 swaps the two (odd k) and sets their signs
    // (cosine negative for 1 and 2, sine for 2 and 3), without a branch: the
    // quarters of the angles here follow no pattern a branch could learn.
    const uint64_t q = static_cast<uint64_t>(static_cast<int64_t>(k));
    const uint64_t swap = 0 - (q & 1);  // all ones when odd
    uint64_t c, s;
    std::memcpy(&c, &t.c, sizeof c);
    std::memcpy(&s, &t.s, sizeof s);
    uint64_t outC = (c & ~swap) | (s & swap), outS = (s & ~swap) | (c & swap);
    outC ^= ((q + 1) & 2) << 62;
    outS ^= (q & 2) << 62;
    Turn out;
    std::memcpy(&out.c, &outC, sizeof outC);
    std::memcpy(&out.s, &outS, sizeof outS);
    return out;
}

// A small angle (|d| <= 0.1) by the series of its cosine and sine (below
// 0.004, as the later steps of an iteration, three terms of each are enough:
// the first left out is below 1e-21).
inline Turn SmallTurn(double d) {
    if (!(std::fabs(d) <= 0.004)) return turns_detail::Series(d);
    const turns_detail::CosSin<double> t = turns_detail::ShortSeriesOf(d);
    return {t.c, t.s};
}

// The turn of angle + d, from the turn of angle.
inline Turn Advanced(Turn a, double d, double angle) {
    return std::fabs(d) <= 0.1 ? Plus(a, SmallTurn(d)) : TurnOf(angle + d);
}

}  // namespace varnokel
