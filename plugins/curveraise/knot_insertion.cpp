// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/knot_insertion.h"

#include "kernel/insert_knots.h"

void insert_knot_row(int q, const double* P, int dim, int n, const double* U, const double* X,
                     int nx, double* Qo, double* Uo) {
  insert_knots(q, Columns<const double>{P, dim}, dim, n - 1, U, X, nx, Columns<double>{Qo, dim},
               Uo);
}

int distinct_interior_values(int q, int n, const double* U) {
  int s = 0;
  for (int i = q + 1; i < n; ++i)
    if (U[i] != U[i - 1]) ++s;
  return s;
}
