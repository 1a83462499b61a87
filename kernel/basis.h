// SPDX-License-Identifier: BSD-3-Clause
// Knot span search and the nonzero B-spline basis functions.
#pragma once

// s with K[s] <= u < K[s+1], d <= s <= n, by bisection over K[d..n+1]   (n = nc - 1).
// u == K[n+1], u above it and NaN give n; u below K[d] gives the span of K[d]. So a
// parameter outside the range is evaluated on the nearest end span, and the search ends
// for every input, reading no knot outside K[d..n+1].
int locate_span(int n, int d, double u, const double* K);

// N[0..d] = the basis functions of control points s-d..s at u, by the triangular
// Cox-de Boor recurrence on left and right differences. Where a span shorter than the
// smallest normal double makes its quotients overflow, leaving Inf or NaN for a finite u,
// the same recurrence on weights in [0, 1] takes over. Reads K[s-d+1..s+d]; takes and
// releases two scratch arrays of d+1 doubles.
void basis_values(int s, double u, int d, const double* K, double* N);
