// SPDX-License-Identifier: BSD-3-Clause
// The stable method of degree elevation: every new control point an average of control
// points of refinements of the curve, all formed by convex blends.
#pragma once

// The same result as raise_degree (see raise_degree.h): the curve of degree d + t on K
// with every distinct value repeated t more times, nh + 1 = nc + t*(s + 1) points, s the
// number of distinct interior values.
//
// Method: raise by one, t times (Prautzsch, "Degree elevation of B-spline curves", CAGD 1,
// 1984). Each new point is a sum, with weights c / p that add up to one, of control points
// of refinements of the curve (the identity is written out in stable_raise.cpp, where it is
// used): of the curve refined once at every interior value, and of the chain of each value
// v, the curve refined at every interior value but v, formed on the stretch around v. Each
// step sorts the interior values into m classes by their number modulo m, m chosen by a
// cost estimate from the knots: the chain of a value of class c is the base of class c
// (the curve refined at every value of the other classes, one pass for all the class's
// values), refined on the stretch at the values of class c within reach. With m = 1 the
// base is the input itself and a window's terms are added in order of increasing value;
// with m >= 2 its first and last value's come first, then those inside class by class.
// Every insertion is Boehm's (Piegl and Tiller, The NURBS Book, A5.4): all weights lie in
// [0, 1].
//
// Accuracy, to first order in eps = 2^-52, with M = max|P| (stable_raise_bound); step j
// raises degree q = d + j - 1 to p = q + 1:
//  - Every step maps the errors it is given onto the new points with non-negative weights
//    that sum to one (the exact step is such a map, whatever points it is given), so the
//    errors of earlier steps are never amplified; each step adds its own rounding.
//  - A blend w x + (1 - w) y of the insertions rounds by at most 4 eps M: w carries three
//    roundings (two differences and a quotient), 1 - w one more, and the products and the
//    sum one each, all on points within M.
//  - A refined point is at most ceil(q / mu) blends deep, mu the smallest interior
//    multiplicity of the curve refined (a blend that feeds it crosses one run of old copies
//    within the q knots its window spans); in step j, mu >= j.
//  - An average of r terms adds (r + 1) eps M / 2 (its shares c / p, products and sums);
//    a window of p knots holds r <= 2 + floor((p - 2) / (j + 1)) runs, the interior ones
//    standing at least j + 1 times.
// So max |C(u) - C'(u)| <= sum over j = 1..t of (4 ceil((d + j - 1) / j) + (3 + floor((d +
// j - 2) / (j + 1))) / 2) eps M, at most kStableShare of the promise kPromiseFactor (d + t)
// eps M (raise_degree.h) for every d + t <= kLogFactorialTable (the largest share is that
// of d = 68, t = 32; a unit test checks every pair).
//
// Work per step O((nc + s*p) * dim) for the refinement and the averages, m such passes for
// the bases, and at most O(q^2 / j) blends per interior value for its chain. One scratch
// block from the host allocator per call (none when t = 0: P and K are copied).
//   P   dim x nc, column-major          K   knots; K[0..nc+d] are read
//   Q   room for dim x (nc + t*(s + 1))  Kh  room for nc + d + 1 + t*(s + 2) knots
// Preconditions as for raise_degree. Returns nh.
int stable_raise(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                 double* Kh);

// The bound above, in units of eps max|P|: 0 for t = 0 (P is copied).
double stable_raise_bound(int d, int t);
constexpr double kStableShare = 0.46;
