// SPDX-License-Identifier: BSD-3-Clause
// Degree elevation of a clamped B-spline curve.
#pragma once

#include <cstdint>

// The room raise_degree needs in each of its caller's buffers: (t + 1) * nc control
// points and (t + 1) * nk knots, the most that raising by t can write. Exact in 64 bits
// for any int count and t >= 0.
constexpr std::int64_t raise_room(std::int64_t count, int t) {
  return (std::int64_t{t} + 1) * count;
}

// The highest degree up to which binomial() gives every C(n, k) exactly (checked against
// integer arithmetic in the tests; its series is off by 0.37 at n = 37 and by 0.75 at 38).
constexpr int kExactBinomialDegree = 37;
constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

// The same curve written with degree ph = d + t: every distinct knot value gains t copies,
// and nh + 1 = nc + t*(s + 1) control points come out, s the number of distinct interior
// knot values. Accuracy: max |C(u) - C'(u)| <= 32 ph eps max|P| over the parameter range,
// |.| the largest coordinate difference and max|P| the largest |entry| of P. Method: the
// one-sweep degree elevation through Bezier segments (Piegl and Tiller, The NURBS Book,
// A5.9) where its result is found to be within a quarter of that, and otherwise the
// convex method of stable_raise.h (the choice is described in raise_degree.cpp).
//   P   dim x nc control points, column-major     K   knots; exactly K[0..nc+d] are read
//   nk  knot count as the entry measured it (sizes Kh; not read here)
//   nh  receives the index of the last new control point
//   Q   room for dim x raise_room(nc, t) doubles; dim x (nh+1) written, column-major
//   Kh  room for raise_room(nk, t) doubles; Kh[0..nh+d+t+1] written
// The entry guarantees 1 <= d, 0 <= t, d + t <= 100, nc >= d + 1, raise_room(nc, t) and
// nh + d + t + 2 within int, K non-decreasing and finite, K[0] = ... = K[d] < K[d+1],
// K[nc-1] < K[nc] = ... = K[nc+d], and no interior value more than d times. Returns 0.
int raise_degree(int d, const double* P, int dim, int nc, const double* K, int nk, int t,
                 int* nh, double* Q, double* Kh);

// Which result raise_degree returned: the sweep's, certified by its running estimate or
// by measurement, or the convex method's.
enum class RaisePath { SweepEstimated, SweepMeasured, Convex };

// raise_degree, also telling which path it took (for the tests and the benchmarks).
int raise_degree_traced(int d, const double* P, int dim, int nc, const double* K, int t,
                        int* nh, double* Q, double* Kh, RaisePath* path);

// The sweep alone (A5.9) into Q and Kh, whatever its accuracy, with the running error
// estimate of raise_degree.cpp: returns the largest estimate over Q in units of
// eps max|P|; *nh receives the index of the last point. Needs d + t <= 37.
double elevation_sweep(int d, const double* P, int dim, int nc, const double* K, int t, int* nh,
                       double* Q, double* Kh);
