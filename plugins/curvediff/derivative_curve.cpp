// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curvediff/derivative_curve.h"

#include <cmath>

#include "kernel/column_matrix.h"

namespace {

// The stated factor * (b - a) where factor = d / stretch overflows although the stretch is
// positive (below d / realmax, so below 2^-992): the factor formed 2^128 times smaller and
// the product scaled back. Both scalings are exact, the scaled factor (above 2^896, below
// 2^977) and, for b != a, the scaled product (above 2^-179) are normal doubles, so this is
// the stated order's result as if the exponent had no limit: finite wherever the exact
// point is, and Inf only where the point exceeds the largest double.
void scaled_point(int d, double stretch, const double* a, const double* b, int dim, double* q) {
  const double small = static_cast<double>(d) / (stretch * 0x1p128);
  for (int j = 0; j < dim; ++j) q[j] = small * (b[j] - a[j]) * 0x1p128;
}

}  // namespace

int derivative_curve(int d, const double* P, int dim, int nc, const double* K, int nk,
                     double* Q, double* Kd) {
  // 1. Views over the caller's arrays: the only memory taken.
  ColumnView points = column_view(P, dim, nc);
  ColumnView result = column_view(Q, dim, nc - 1);
  // 2. Control points. The division by zero at a knot of multiplicity d + 1 is left to
  //    IEEE arithmetic on purpose: the curve is not continuous there.
  for (int i = 0; i <= nc - 2; ++i) {
    const double stretch = K[i + d + 1] - K[i + 1];
    const double factor = static_cast<double>(d) / stretch;
    if (std::isinf(factor) && stretch > 0) {
      scaled_point(d, stretch, points[i], points[i + 1], dim, result[i]);
      continue;
    }
    for (int j = 0; j < dim; ++j) result[i][j] = factor * (points[i + 1][j] - points[i][j]);
  }
  // 3. Knots: the first and the last dropped; the count comes from nk alone.
  for (int m = 0; m <= nk - 3; ++m) Kd[m] = K[m + 1];
  // 4. The views go, Q's first; the data stays.
  free_column_view(result);
  free_column_view(points);
  return 0;
}
