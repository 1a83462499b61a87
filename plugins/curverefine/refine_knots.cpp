// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curverefine/refine_knots.h"

#include <cmath>

#include "kernel/basis.h"
#include "kernel/column_matrix.h"

namespace {

void copy_point(double* to, const double* from, int dim) {
  for (int c = 0; c < dim; ++c) to[c] = from[c];
}

// No new knots: the curve as it is. X is not read, so no span is looked up for it.
void copy_curve(ColumnView P, ColumnView Q, const double* K, double* Kr, int dim, int n, int m) {
  for (int i = 0; i <= n; ++i) copy_point(Q[i], P[i], dim);
  for (int i = 0; i <= m; ++i) Kr[i] = K[i];
}

// 3-4. The control points and knots outside the stretch a..b that the new knots affect:
//      those below it stay in place, those above it move up by nx.
void copy_untouched(ColumnView P, ColumnView Q, const double* K, double* Kr, int dim, int n,
                    int m, int d, int a, int b, int nx) {
  for (int i = 0; i <= a - d; ++i) copy_point(Q[i], P[i], dim);
  for (int i = b - 1; i <= n; ++i) copy_point(Q[i + nx], P[i], dim);
  for (int i = 0; i <= a; ++i) Kr[i] = K[i];
  for (int i = b + d; i <= m; ++i) Kr[i + nx] = K[i];
}

// 6(c). The d points around new knot x, blended in place. l runs upward: each step reads
// Q[ind], which this pass has not changed yet, so running downward would give wrong points.
void blend_points(ColumnView Q, const double* K, const double* Kr, int dim, int d, int i,
                  int k, double x) {
  for (int l = 1; l <= d; ++l) {
    const int ind = k - d + l;
    double alpha = Kr[k + l] - x;
    // Exact on purpose: x meets a knot of its value already placed above it, where the
    // blend would weigh the left point by 0 and the denominator may be 0 too.
    if (std::fabs(alpha) == 0.0) {
      copy_point(Q[ind - 1], Q[ind], dim);
      continue;
    }
    alpha = alpha / (Kr[k + l] - K[i - d + l]);
    for (int c = 0; c < dim; ++c)
      Q[ind - 1][c] = alpha * Q[ind - 1][c] + (1.0 - alpha) * Q[ind][c];
  }
}

// 5-6. From the last new knot down to the first: the old knots and control points above
//      each new knot move to their final places, then the new knot goes in.
void insert_backward(ColumnView P, ColumnView Q, const double* K, double* Kr, const double* X,
                     int dim, int d, int a, int b, int nx) {
  int i = b + d - 1;
  int k = b + d + nx - 1;
  for (int j = nx - 1; j >= 0; --j) {
    // <= moves an old knot equal to X[j] above it; i > a keeps the search inside the stretch.
    while (X[j] <= K[i] && i > a) {
      copy_point(Q[k - d - 1], P[i - d - 1], dim);
      Kr[k] = K[i];
      --k;
      --i;
    }
    copy_point(Q[k - d - 1], Q[k - d], dim);
    blend_points(Q, K, Kr, dim, d, i, k, X[j]);
    Kr[k] = X[j];
    --k;
  }
}

}  // namespace

int refine_knots(int d, const double* P, int dim, int nc, const double* K, int /* nk */,
                 const double* X, int nx, double* Q, double* Kr) {
  // 1. Views over the caller's arrays: the only memory taken.
  ColumnView points = column_view(P, dim, nc);
  ColumnView result = column_view(Q, dim, nc + nx);
  const int n = nc - 1;
  const int m = n + d + 1;
  if (nx == 0) {
    copy_curve(points, result, K, Kr, dim, n, m);
  } else {
    // 2. The stretch: from the span of the first new knot to one past that of the last.
    const int a = locate_span(n, d, X[0], K);
    const int b = locate_span(n, d, X[nx - 1], K) + 1;
    copy_untouched(points, result, K, Kr, dim, n, m, d, a, b, nx);
    insert_backward(points, result, K, Kr, X, dim, d, a, b, nx);
  }
  // 7. The views go, P's first; the data stays.
  free_column_view(points);
  free_column_view(result);
  return 0;
}
