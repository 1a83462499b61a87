// SPDX-License-Identifier: BSD-3-Clause
// Degree raising by convex combinations only: the path for curves on which the
// elevation sweep loses accuracy.
#pragma once

// The same result shape as raise_degree (see raise_degree.h): the curve of degree d + t
// on K with every distinct value repeated t more times, nh + 1 = nc + t*(s + 1) points.
// Method: raise by one, t times, each time averaging knot insertions (Prautzsch, "Degree
// elevation of B-spline curves", 1984). For q -> p = q + 1 on knots tau, the new knots
// tau' give every distinct value one more copy, and new point i is the p-blossom at
// tau'[i+1..i+p]: the average over the p ways of leaving one of those knots out of the
// q-blossom. Leaving out every position of tau' congruent to k (mod p), for k = 0..p-1,
// leaves a refinement of tau (padded to q + 1 copies where an end lost two), and each
// leave-one-out blossom is a control point of the curve refined to it. So one step is p
// knot insertions into the whole curve and an average (each term times 1/p, added in
// order of k), all with weights in [0, 1].
// Work O(t * p * (nc + s*p) * dim); one scratch block from the host allocator per call
// (none when t = 0, which copies P and K).
//   P   dim x nc, column-major          K   knots; K[0..nc+d] are read
//   Q   room for dim x nc*(t+1)         Kh  room for nc + d + 1 + t*(s + 2) knots
// Preconditions as for raise_degree. Returns nh.
int stable_raise(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                 double* Kh);
