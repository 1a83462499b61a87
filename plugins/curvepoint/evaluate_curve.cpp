#include "plugins/curvepoint/evaluate_curve.h"

#include <cstddef>

#include "host/host.h"
#include "kernel/basis.h"
#include "kernel/column_matrix.h"

int evaluate_curve(int d, const double* P, int dim, int nc, const double* K, const double* U,
                   int nu, double* R) {
  ColumnView points = column_view(P, dim, nc);
  ColumnView result = column_view(R, dim, nu);
  double* N = static_cast<double*>(mxMalloc((static_cast<std::size_t>(d) + 1) * sizeof(double)));
  for (int i = 0; i < nu; ++i) {
    const double u = U[i];
    const int s = locate_span(nc - 1, d, u, K);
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
