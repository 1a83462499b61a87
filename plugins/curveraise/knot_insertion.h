// SPDX-License-Identifier: BSD-3-Clause
// Knot insertion on plain column-major arrays (the kernel's insert_knots, which
// curverefine uses too), for the stable degree raising and the check of the elevation
// sweep.
#pragma once

// Inserts the sorted knots X[0..nx-1] into the clamped degree-q curve (P, U) in one sweep
// from the back (Boehm's algorithm as the refinement of Piegl and Tiller, The NURBS Book,
// A5.4). Every new point is a convex blend of two points: the weights lie in [0, 1].
//   P   dim x n control points          U   n + q + 1 knots, U[q] < U[n]
//   X   nx >= 1 knots, non-decreasing, each within [U[q], U[n]) and, with the copies U
//       already holds, no value more than q + 1 times
//   Qo  room for dim x (n + nx)         Uo  room for n + q + 1 + nx knots
// Needs no scratch.
void insert_knot_row(int q, const double* P, int dim, int n, const double* U, const double* X,
                     int nx, double* Qo, double* Uo);

// The number of distinct values strictly between U[q] and U[n] of a clamped knot vector
// of n + q + 1 values.
int distinct_interior_values(int q, int n, const double* U);
