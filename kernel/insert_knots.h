// SPDX-License-Identifier: BSD-3-Clause
// Knot insertion of a row of knots in one backward sweep (knot refinement for curves,
// RefineKnotVectCurve of Piegl and Tiller's The NURBS Book, A5.4), on columns however
// they are addressed: through a ColumnView, or as a plain column-major block (Columns).
// curverefine inserts the user's knots with it; curveraise's stable method refines
// intermediate curves with it.
#pragma once

#include "kernel/basis.h"
#include "kernel/column_matrix.h"

namespace insertion {

template <class To, class From>
void copy_point(To to, From from, int dim) {
  for (int c = 0; c < dim; ++c) to[c] = from[c];
}

// The control points and knots outside the stretch a..b that the new knots affect: those
// below it stay in place, those above it move up by nx.
template <class In, class Out>
void copy_untouched(In P, Out Q, const double* K, double* Kr, int dim, int n, int m, int d,
                    int a, int b, int nx) {
  for (int i = 0; i <= a - d; ++i) copy_point(Q[i], P[i], dim);
  for (int i = b - 1; i <= n; ++i) copy_point(Q[i + nx], P[i], dim);
  for (int i = 0; i <= a; ++i) Kr[i] = K[i];
  for (int i = b + d; i <= m; ++i) Kr[i + nx] = K[i];
}

// The d points around new knot x, blended in place. l runs upward: each step reads
// Q[ind], which this pass has not changed yet, so running downward would give wrong
// points. Every weight lies in [0, 1].
template <class Out>
void blend_points(Out Q, const double* K, const double* Kr, int dim, int d, int i, int k,
                  double x) {
  for (int l = 1; l <= d; ++l) {
    const int ind = k - d + l;
    double alpha = Kr[k + l] - x;
    // Exact on purpose: x meets a knot of its value already placed above it, where the
    // blend would weigh the left point by 0 and the denominator may be 0 too.
    if (alpha == 0.0) {
      copy_point(Q[ind - 1], Q[ind], dim);
      continue;
    }
    alpha = alpha / (Kr[k + l] - K[i - d + l]);
    auto* to = Q[ind - 1];
    const auto* from = Q[ind];
    for (int c = 0; c < dim; ++c) to[c] = alpha * to[c] + (1.0 - alpha) * from[c];
  }
}

}  // namespace insertion

// (Q, Kr) = the degree-d curve (P, K) with the nx >= 1 sorted knots X inserted:
//   P  nc = n + 1 points                   K   n + d + 2 knots, K[d] < K[n+1]
//   X  within [K[d], K[n+1]]               Q   room for n + 1 + nx points
//   Kr room for n + d + 2 + nx knots
// From the last new knot down to the first, the old knots and points above each new knot
// move to their final places, then the new knot goes in.
template <class In, class Out>
void insert_knots(int d, In P, int dim, int n, const double* K, const double* X, int nx, Out Q,
                  double* Kr) {
  const int m = n + d + 1;
  // The stretch: from the span of the first new knot to one past that of the last.
  const int a = locate_span(n, d, X[0], K);
  const int b = locate_span(n, d, X[nx - 1], K) + 1;
  insertion::copy_untouched(P, Q, K, Kr, dim, n, m, d, a, b, nx);
  int i = b + d - 1;
  int k = b + d + nx - 1;
  for (int j = nx - 1; j >= 0; --j) {
    // <= moves an old knot equal to X[j] above it; i > a keeps the search inside the stretch.
    while (X[j] <= K[i] && i > a) {
      insertion::copy_point(Q[k - d - 1], P[i - d - 1], dim);
      Kr[k] = K[i];
      --k;
      --i;
    }
    insertion::copy_point(Q[k - d - 1], Q[k - d], dim);
    insertion::blend_points(Q, K, Kr, dim, d, i, k, X[j]);
    Kr[k] = X[j];
    --k;
  }
}
