// SPDX-License-Identifier: BSD-3-Clause
// The published one-sweep degree elevation, and a bound of its rounding errors.
#pragma once

// The same curve written with degree ph = d + t by the one-sweep elevation through Bezier
// segments (Piegl and Tiller, The NURBS Book, A5.9): each pass splits the next segment off
// by knot insertion, raises it with the binomial weights, removes the knots that the
// previous pass inserted and appends the finished points. One step is mended: the removal
// reads the knot it inverts against where the published sweep takes the last knot written.
// The two knots can differ only where ua has two or more copies more than the value before
// it; in some of those cases, not all, the published sweep's result leaves the curve, at
// degree 2t + 8 and above (none below in a search of 3000 random knot vectors of 2 to 4
// interior values). So in exact arithmetic the result is the raised curve for every input
// that meets the preconditions. Its knot removal blends with weights above 1 (they grow as
// neighbouring knots come close), so rounding is amplified from pass to pass: raise_degree
// uses its result only where sweep_estimate bounds it.
//   P   dim x nc, column-major          K   knots; exactly K[0..nc+d] are read
//   Q   room for dim x (nc + t*(s + 1))  Kh  room for nc + d + 1 + t*(s + 2) knots
// Needs d + t <= kExactBinomialDegree (binomial.h) and raise_degree's preconditions.
// Scratch: one block (A, B, E, R and alpha), taken once. Returns nh, the index of the last
// new point.
int elevation_sweep(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                    double* Kh);

// A bound, in units of eps max|P| (eps = 2^-52), of max_i |Q'_i - Q_i|, Q' the points that
// elevation_sweep computes and Q the exact ones, from the knots alone: the largest of the
// bounds that the sweep, run on the bounds, gives its points. Every point starts exact and
// each operation maps the bounds of its operands to a bound of its result (the reasons
// stand at Bounds in the source): a blend w x + (1 - w) y gives |w| e_x + |1 - w| e_y + 7|w|
// + 2|1 - w| + 1, an elevated point the largest bound of its segment plus its number of
// terms + 3. It holds to first order in eps, under these premises: the knots meet the
// preconditions; d + t <= kExactBinomialDegree, so that the binomials are exact; and no
// operation overflows or falls below the normal range (raise_degree sees to both). Each
// rounding is counted as eps, twice the unit roundoff, which also covers the second-order
// terms. As every B-spline basis is non-negative and sums to one, max |C(u) - C'(u)| over
// the parameter range is at most the same bound. Stops at the first bound above limit and
// returns it (the passes after it are not run). Scratch: one block.
double sweep_estimate(int d, int nc, const double* K, int t, double limit);

// The bound where every interior value stands at least d - 1 times: then r = d - mul <= 1
// and no pass removes a knot, every point of Q is a copy of an elevated point, at most
// (the largest bound of B) + min(d, t) + 4, and B holds exact points of P and at most one
// inserted point, R[0], a blend of two points of P (B[d] and B[d - 1], d - 1 >= 1), whose
// bound is at most 8. So sweep_estimate gives at most 12 + min(d, t), within the promise
// for every d and t: raise_degree runs the sweep alone there.
constexpr double kNoRemovalBound(int d, int t) { return 12.0 + (d < t ? d : t); }

// Whether every interior value of K[d+1..nc-1] stands at least d - 1 times, so that no pass
// of the sweep removes a knot (it removes oldr - 1 = d - mul - 1 copies): every d <= 2
// curve. kNoRemovalBound then holds.
bool sweep_removes_nothing(int d, int nc, const double* K);

// elevation_sweep and sweep_estimate in one run, each weight formed once for both: Q, Kh
// and *nh as elevation_sweep gives them, and the bound as sweep_estimate gives it. Where
// the bound goes above limit the passes stop: Q, Kh and *nh are then incomplete, for the
// caller to discard. Scratch: the bounds' block, then elevation_sweep's; elevation_sweep's
// released first.
double certified_sweep(int d, const double* P, int dim, int nc, const double* K, int t,
                       double limit, int* nh, double* Q, double* Kh);
