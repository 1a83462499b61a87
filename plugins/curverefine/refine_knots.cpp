// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curverefine/refine_knots.h"

#include "kernel/column_matrix.h"
#include "kernel/insert_knots.h"

namespace {

// No new knots: the curve as it is. X is not read, so no span is looked up for it.
void copy_curve(ColumnView P, ColumnView Q, const double* K, double* Kr, int dim, int n, int m) {
  for (int i = 0; i <= n; ++i) insertion::copy_point(Q[i], P[i], dim);
  for (int i = 0; i <= m; ++i) Kr[i] = K[i];
}

}  // namespace

int refine_knots(int d, const double* P, int dim, int nc, const double* K, int /* nk */,
                 const double* X, int nx, double* Q, double* Kr) {
  // 1. Views over the caller's arrays: the only memory taken.
  ColumnView points = column_view(P, dim, nc);
  ColumnView result = column_view(Q, dim, nc + nx);
  const int n = nc - 1;
  const int m = n + d + 1;
  // 2. The insertion: the stretch the new knots affect, then the backward sweep over it
  //    (insert_knots.h); with no new knots, a copy.
  if (nx == 0) {
    copy_curve(points, result, K, Kr, dim, n, m);
  } else {
    insert_knots(d, points, dim, n, K, X, nx, result, Kr);
  }
  // 3. The views go, P's first; the data stays.
  free_column_view(points);
  free_column_view(result);
  return 0;
}
