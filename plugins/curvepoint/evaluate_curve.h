// SPDX-License-Identifier: BSD-3-Clause
// Points of a B-spline curve at a row of parameters.
#pragma once

// R[:, i] = sum_j N_j(U[i]) * P[:, s-d+j]: the curve's point at each parameter, by span
// search and the nonzero basis functions (de Boor's evaluation by basis functions).
//   P  dim x nc control points, column-major      K  knots, at least nc + d + 1 values
//   U  nu parameters                              R  dim x nu result, written in place
// The entry guarantees 0 <= d <= nc - 1 and K long enough. Parameters outside
// [K[d], K[nc]] are evaluated on the nearest non-empty end span (the end piece
// extended), and u = K[nc] gives the curve's end point even when the end knot repeats
// more than d + 1 times; NaN gives span nc - 1, as the span search does. Returns 0.
int evaluate_curve(int d, const double* P, int dim, int nc, const double* K, const double* U,
                   int nu, double* R);
