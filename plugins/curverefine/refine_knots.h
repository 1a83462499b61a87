// SPDX-License-Identifier: BSD-3-Clause
// Knot refinement of a B-spline curve: a row of new knots inserted in one sweep.
#pragma once

// (Q, K') = the same curve over the knots K and X merged: all nx knots inserted in one
// backward sweep (knot refinement for curves, RefineKnotVectCurve of Piegl and Tiller's
// The NURBS Book, A5.4), each new knot costing d in-place blends or copies.
//   P  dim x nc control points, column-major      K   nc + d + 1 knots
//   X  nx new knots                               nk  the knot count; not read
//   Q  dim x (nc + nx) result, written in place   K'  nc + d + 1 + nx result knots
// The entry guarantees 0 <= d <= nc - 1, K finite and non-decreasing, X non-decreasing
// within [K[d], K[nc]]. nx = 0 copies the curve and never reads X. Takes only the pointer
// arrays of two views. Returns 0.
int refine_knots(int d, const double* P, int dim, int nc, const double* K, int nk,
                 const double* X, int nx, double* Q, double* Kr);
