// SPDX-License-Identifier: BSD-3-Clause
// The derivative of a B-spline curve, as a B-spline curve of one degree less.
#pragma once

// Q[:, i] = d / (K[i+d+1] - K[i+1]) * (P[:, i+1] - P[:, i]) for i = 0..nc-2, and
// K'[m] = K[m+1] for m = 0..nk-3: the standard derivative formula for B-spline curves.
//   P  dim x nc control points, column-major      K   nk knots
//   Q  dim x (nc-1) result, written in place      K'  nk - 2 result knots, written
// The entry guarantees d >= 1, nc >= 2 and nk = nc + d + 1 finite, non-decreasing knots;
// nothing ties d to nc. A zero-length stretch K[i+1] == K[i+d+1] gives control point i
// +-Inf where its difference is non-zero and NaN where it is zero. A stretch so short
// that the factor overflows gives the same products as if the exponent had no limit.
// Takes only the pointer arrays of two views. Returns 0.
int derivative_curve(int d, const double* P, int dim, int nc, const double* K, int nk,
                     double* Q, double* Kd);
