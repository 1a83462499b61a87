// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/knot_insertion.h"

#include <algorithm>
#include <cstddef>

#include "kernel/basis.h"

namespace {

double* column(double* M, int dim, int i) { return M + static_cast<std::ptrdiff_t>(dim) * i; }
const double* column(const double* M, int dim, int i) {
  return M + static_cast<std::ptrdiff_t>(dim) * i;
}

void copy_point(double* to, const double* from, int dim) { std::copy(from, from + dim, to); }

// The points and knots that no inserted knot changes: those before the span of X[0] and
// those after the span of X[nx-1].
void copy_unchanged(int q, const double* P, int dim, int n, const double* U, int nx, int a,
                    int b, double* Qo, double* Uo) {
  for (int j = 0; j <= a - q; ++j) copy_point(column(Qo, dim, j), column(P, dim, j), dim);
  for (int j = b - 1; j <= n - 1; ++j)
    copy_point(column(Qo, dim, j + nx), column(P, dim, j), dim);
  for (int j = 0; j <= a; ++j) Uo[j] = U[j];
  for (int j = b + q; j <= n + q; ++j) Uo[j + nx] = U[j];
}

}  // namespace

void insert_knot_row(int q, const double* P, int dim, int n, const double* U, const double* X,
                     int nx, double* Qo, double* Uo) {
  const int a = locate_span(n - 1, q, X[0], U);
  const int b = locate_span(n - 1, q, X[nx - 1], U) + 1;
  copy_unchanged(q, P, dim, n, U, nx, a, b, Qo, Uo);
  int i = b + q - 1;   // the old knot being placed
  int k = b + q + nx - 1;  // its place in Uo
  for (int j = nx - 1; j >= 0; --j) {
    // Old knots above X[j] move up unchanged, with the point below each.
    while (X[j] <= U[i] && i > a) {
      copy_point(column(Qo, dim, k - q - 1), column(P, dim, i - q - 1), dim);
      Uo[k] = U[i];
      --k;
      --i;
    }
    // Boehm's insertion of X[j] into span i of the curve with X[j+1..] in place: the new
    // point c = i - q + l is (1 - w) P[c] + w P[c-1], w = (t[c+q] - x) / (t[c+q] - t[c]);
    // P[c] sits one slot above the slot the new point takes, in increasing c.
    copy_point(column(Qo, dim, k - q - 1), column(Qo, dim, k - q), dim);
    for (int l = 1; l <= q; ++l) {
      const int ind = k - q + l;
      double* to = column(Qo, dim, ind - 1);
      const double* from = column(Qo, dim, ind);
      const double top = Uo[k + l] - X[j];
      if (top == 0.0) {
        copy_point(to, from, dim);
        continue;
      }
      const double w = top / (Uo[k + l] - U[i - q + l]);
      const double v = 1.0 - w;
      for (int c = 0; c < dim; ++c) to[c] = w * to[c] + v * from[c];
    }
    Uo[k] = X[j];
    --k;
  }
}

int distinct_interior_values(int q, int n, const double* U) {
  int s = 0;
  for (int i = q + 1; i < n; ++i)
    if (U[i] != U[i - 1]) ++s;
  return s;
}
