// SPDX-License-Identifier: BSD-3-Clause
// The published one-sweep degree elevation, and the running estimate of its rounding.
#pragma once

// The same curve written with degree ph = d + t by the one-sweep elevation through Bezier
// segments (Piegl and Tiller, The NURBS Book, A5.9): each pass splits the next segment off
// by knot insertion, raises it with the binomial weights, removes the knots that the
// previous pass inserted and appends the finished points. Its knot removal blends with
// weights above 1 (they grow as neighbouring knots come close), so rounding is amplified
// from pass to pass: raise_degree uses its result only where sweep_estimate vouches for it.
//   P   dim x nc, column-major          K   knots; exactly K[0..nc+d] are read
//   Q   room for dim x nc*(t+1)         Kh  room for nc + d + 1 + t*(s + 2) knots
// Needs d + t <= kExactBinomialDegree (binomial.h) and raise_degree's preconditions.
// Scratch: the views of P and Q, then A, B, E and R, then alpha, taken once and released in
// that order. Returns nh, the index of the last new point.
int elevation_sweep(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                    double* Kh);

// The sweep's running error estimate, in units of eps max|P|, from the knots alone: every
// point starts exact, a blend w x + v y of the sweep gives |w| e_x + |v| e_y + |w| + |v| (one
// unit of rounding per unit of weight; the weights' own rounding is left to the margin
// between the certified quarter and the whole accuracy bound), and an elevated point the
// largest estimate of its segment plus (d + 5) / 2. Returns the largest estimate any point
// of Q has had, or the first one above limit (or NaN): the passes after it are not run.
// A removal that reaches back further than the estimates kept (kEstimateRing points, on
// every curve tried at most d - 2) counts as infinite. Scratch: one block.
double sweep_estimate(int d, int nc, const double* K, int t, double limit);
