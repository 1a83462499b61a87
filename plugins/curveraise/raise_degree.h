// SPDX-License-Identifier: BSD-3-Clause
// Degree elevation of a clamped B-spline curve: the published sweep where its error bound
// is within the promise, the stable method elsewhere.
#pragma once

#include <cstdint>

// The room raise_degree needs in each of its caller's buffers: (t + 1) * nc control
// points and (t + 1) * nk knots, the most that raising by t can write. Exact in 64 bits
// for any int count and t >= 0.
constexpr std::int64_t raise_room(std::int64_t count, int t) {
  return (std::int64_t{t} + 1) * count;
}

// The accuracy promise, to first order in eps = kEpsilon:
//   max |C(u) - C'(u)| <= kPromiseFactor (d + t) eps max|P| + kSubnormalTerm
// over the parameter range, |.| the largest coordinate difference, max|P| the largest
// |entry| of P. The absolute term, the smallest subnormal, covers the rounding of a result
// into the subnormal range (at most half of it), which no bound relative to max|P| can
// hold; it is needed only where max|P| < kSmallScale.
constexpr double kPromiseFactor = 32.0;
constexpr double kEpsilon = 0x1p-52;
constexpr double kSubnormalTerm = 0x1p-1074;
// The promise in units of eps max|P|, the one place it is formed: the worker takes the
// sweep where the sweep's bound is within it, and the tests, the fuzzer and the bench
// judge results by it.
constexpr double accuracy_promise(int d, int t) { return kPromiseFactor * (d + t); }
// The promise as a distance, for points whose largest |entry| is largest.
constexpr double promised_distance(int d, int t, double largest) {
  return accuracy_promise(d, t) * kEpsilon * largest + kSubnormalTerm;
}
// Up to this max|P| no blend of the sweep whose bound is within the promise (weights at
// most kPromiseFactor * kExactBinomialDegree / 7 in size) can overflow.
constexpr double kTrustedScale = 0x1p1000;
// Finite points whose max|P| lies beyond kTrustedScale are raised by the stable method as P
// times 2^-kLargeShift, and points whose max|P| lies below kSmallScale (by the method chosen
// as for any other) as P times 2^kSmallShift, so that no operation overflows or leaves the
// normal range. The result is scaled back (exact, but for the final rounding into the
// subnormal range) and kept within [-max|P|, max|P|], where every exact point lies. Where no
// operation would overflow or leave the normal range, scaling by a power of two changes no
// bit.
constexpr int kLargeShift = 64;
constexpr double kSmallScale = 0x1p-900;
constexpr int kSmallShift = 900;

// The same curve written with degree ph = d + t: every distinct knot value gains t copies,
// and nh + 1 = nc + t*(s + 1) control points come out, s the number of distinct interior
// knot values. The method, chosen from the input alone (so the same call gives the same
// bits on every build):
//  - the published one-sweep elevation (elevation_sweep.h), bit for bit, where d + t <=
//    kExactBinomialDegree, every point is finite with max|P| <= kTrustedScale, and the
//    sweep's error bound (sweep_estimate), run with the sweep, stays within the promise;
//  - otherwise the stable method (stable_raise.h), whose proven bound is within the
//    promise for every accepted input.
//   P   dim x nc control points, column-major     K   knots; exactly K[0..nc+d] are read
//   nk  knot count as the entry measured it (sizes Kh; not read here)
//   nh  receives the index of the last new control point
//   Q   room for dim x (nh+1) doubles, nh = raised_last(d, nc, K, t) (raise_room(nc, t)
//       columns always suffice); all written, column-major
//   Kh  room for nh + d + t + 2 doubles (raise_room(nk, t) always suffice); all written
// The entry guarantees 1 <= d, 0 <= t, d + t <= kLogFactorialTable, nc >= d + 1,
// raise_room(nc, t) and nh + d + t + 2 within int, K non-decreasing and finite,
// K[0] = ... = K[d] < K[d+1], K[nc-1] < K[nc] = ... = K[nc+d], and no interior value more
// than d times. Returns 0.
int raise_degree(int d, const double* P, int dim, int nc, const double* K, int nk, int t,
                 int* nh, double* Q, double* Kh);

// The nh that raise_degree gives, from the knots alone: nc - 1 + t*(s + 1), s the number of
// distinct values among K[d+1..nc-1]. Under raise_degree's preconditions it lets the caller
// size the results before the worker runs.
int raised_last(int d, int nc, const double* K, int t);

// Which method raise_degree takes for an input (the sweep's bound computed alone).
enum class RaisePath { Sweep, Stable };
RaisePath raise_path(int d, const double* P, int dim, int nc, const double* K, int t);
