// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curvediff/derivative_curve.h"

#include "kernel/column_matrix.h"

int derivative_curve(int d, const double* P, int dim, int nc, const double* K, int nk,
                     double* Q, double* Kd) {
  // 1. Views over the caller's arrays: the only memory taken.
  ColumnView points = column_view(P, dim, nc);
  ColumnView result = column_view(Q, dim, nc - 1);
  // 2. Control points. The division by zero at a knot of multiplicity d + 1 is left to
  //    IEEE arithmetic on purpose: the curve is not continuous there.
  for (int i = 0; i <= nc - 2; ++i) {
    const double factor = static_cast<double>(d) / (K[i + d + 1] - K[i + 1]);
    for (int j = 0; j < dim; ++j) result[i][j] = factor * (points[i + 1][j] - points[i][j]);
  }
  // 3. Knots: the first and the last dropped; the count comes from nk alone.
  for (int m = 0; m <= nk - 3; ++m) Kd[m] = K[m + 1];
  // 4. The views go, Q's first; the data stays.
  free_column_view(result);
  free_column_view(points);
  return 0;
}
