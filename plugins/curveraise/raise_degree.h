// SPDX-License-Identifier: BSD-3-Clause
// Degree elevation of a clamped B-spline curve: the published sweep where it is certified,
// the stable method elsewhere.
#pragma once

#include <cstdint>

// The room raise_degree needs in each of its caller's buffers: (t + 1) * nc control
// points and (t + 1) * nk knots, the most that raising by t can write. Exact in 64 bits
// for any int count and t >= 0.
constexpr std::int64_t raise_room(std::int64_t count, int t) {
  return (std::int64_t{t} + 1) * count;
}

// The accuracy promise: max |C(u) - C'(u)| <= kPromiseFactor (d + t) eps max|P| over the
// parameter range, |.| the largest coordinate difference, max|P| the largest |entry| of P
// and eps = kEpsilon.
constexpr double kPromiseFactor = 32.0;
constexpr double kEpsilon = 0x1p-52;
// The sweep's result is returned where its running estimate is within this share of the
// promise; the rest of the promise covers what the estimate leaves out (the rounding of
// the weights themselves).
constexpr double kCertifiedShare = 0.25;
// Up to this max|P| no blend that the estimate accepts (weights at most
// kCertifiedShare * kPromiseFactor * 37 in size) can overflow.
constexpr double kTrustedScale = 0x1p1000;

// The same curve written with degree ph = d + t: every distinct knot value gains t copies,
// and nh + 1 = nc + t*(s + 1) control points come out, s the number of distinct interior
// knot values. The method, chosen from the input alone (so the same call gives the same
// bits on every build):
//  - the published one-sweep elevation (elevation_sweep.h), bit for bit, where d + t <=
//    kExactBinomialDegree, every point is finite with max|P| <= kTrustedScale, and the
//    sweep's running estimate, computed from the knots before anything else, is within
//    kCertifiedShare of the promise;
//  - otherwise the stable method (stable_raise.h), whose proven bound is within the
//    promise for every accepted input (measured: at most 7 eps max|P| on random, uneven
//    and close knots with multiplicities up to d, d + t up to 100).
//   P   dim x nc control points, column-major     K   knots; exactly K[0..nc+d] are read
//   nk  knot count as the entry measured it (sizes Kh; not read here)
//   nh  receives the index of the last new control point
//   Q   room for dim x raise_room(nc, t) doubles; dim x (nh+1) written, column-major
//   Kh  room for raise_room(nk, t) doubles; Kh[0..nh+d+t+1] written
// The entry guarantees 1 <= d, 0 <= t, d + t <= kLogFactorialTable, nc >= d + 1,
// raise_room(nc, t) and nh + d + t + 2 within int, K non-decreasing and finite,
// K[0] = ... = K[d] < K[d+1], K[nc-1] < K[nc] = ... = K[nc+d], and no interior value more
// than d times. Returns 0.
int raise_degree(int d, const double* P, int dim, int nc, const double* K, int nk, int t,
                 int* nh, double* Q, double* Kh);

// Which method raise_degree takes for an input.
enum class RaisePath { Sweep, Stable };
RaisePath raise_path(int d, const double* P, int dim, int nc, const double* K, int t);
