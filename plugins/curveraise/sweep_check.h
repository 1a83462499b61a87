// SPDX-License-Identifier: BSD-3-Clause
// The a-posteriori check of the elevation sweep's result.
#pragma once

// How far the raised curve (Q, Kh) of degree d + t is from the curve (P, K) of degree d:
// both curves are refined until every interior knot has full multiplicity (knot
// insertion, convex), the input's degree-d segments are elevated with the binomial
// weights C(d, j) C(t, i-j) / C(d+t, i), and on every segment and coordinate the
// difference of the two degree-(d+t) polynomials is bounded by the largest of its Bezier
// coefficients after three rounds of halving (de Casteljau at 1/2): the Bernstein
// polynomials are non-negative and sum to one. Returns the largest such bound, or the
// first that is above limit or NaN: the segments after it are not looked at. The check's own rounding adds a few units of the last place, as every
// step but the elevation is a convex blend. Needs d + t <= the degree up to which
// binomial() is exact; takes one scratch block from the host allocator.
//   P  dim x nc      K   nc + d + 1 knots, clamped, as raise_degree reads them
//   Q  dim x nq      Kh  nq + d + t + 1 knots: every distinct value of K, t more times
double sweep_deviation(int d, const double* P, int dim, int nc, const double* K, int t,
                       const double* Q, int nq, const double* Kh, double limit);
