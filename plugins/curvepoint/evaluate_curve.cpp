// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curvepoint/evaluate_curve.h"

#include <cstddef>

#include "host/host.h"
#include "kernel/basis.h"
#include "kernel/column_matrix.h"

namespace {

// The span to evaluate u on: the span search's, except at or past the end (u >= K[n+1]),
// where the search gives span n even when it is empty (an end knot repeated more than
// d + 1 times). There the last non-empty span serves instead: the end point is the
// curve's left limit, and past the end that piece is extended. NaN keeps span n.
int evaluation_span(int n, int d, double u, const double* K) {
  int s = locate_span(n, d, u, K);
  if (u >= K[n + 1])
    while (s > d && !(K[s] < K[s + 1])) --s;
  return s;
}

}  // namespace

int evaluate_curve(int d, const double* P, int dim, int nc, const double* K, const double* U,
                   int nu, double* R) {
  ColumnView points = column_view(P, dim, nc);
  ColumnView result = column_view(R, dim, nu);
  double* N = static_cast<double*>(mxMalloc((static_cast<std::size_t>(d) + 1) * sizeof(double)));
  for (int i = 0; i < nu; ++i) {
    const double u = U[i];
    const int s = evaluation_span(nc - 1, d, u, K);
    basis_values(s, u, d, K, N);
    for (int c = 0; c < dim; ++c) {
      // Starting at +0.0 and adding in order of increasing j fixes every rounding.
      double acc = 0.0;
      for (int j = 0; j <= d; ++j) acc = N[j] * points[s - d + j][c] + acc;
      result[i][c] = acc;
    }
  }
  mxFree(N);
  free_column_view(result);
  free_column_view(points);
  return 0;
}
