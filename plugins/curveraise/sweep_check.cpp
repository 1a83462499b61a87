// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/sweep_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/host.h"
#include "kernel/column_matrix.h"
#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/knot_insertion.h"

namespace {

// X = the interior values of K, each d - mu times (mu its multiplicity): what brings every
// interior knot of a degree-d curve on K, or of its raise on Kh, to full multiplicity.
int bezier_knots(int d, int nc, const double* K, double* X) {
  int nx = 0;
  int i = d + 1;
  while (i < nc) {
    int mu = 1;
    while (i + mu < nc && K[i + mu] == K[i]) ++mu;
    for (int c = mu; c < d; ++c) X[nx++] = K[i];
    i += mu;
  }
  return nx;
}

// The largest |D(u)| bound of one Bezier polynomial D with coefficients D[0..ph], after
// kSplits rounds of halving by de Casteljau's algorithm: the coefficients of every half
// bound it there, and halving brings that bound down towards max |D(u)| (the coefficients
// of a degree-ph polynomial may exceed its values by a factor that grows with ph).
// D holds room for (ph + 1) << kSplits doubles.
constexpr int kSplits = 3;
double bezier_bound(int ph, double* D) {
  int pieces = 1;
  for (int level = 0; level < kSplits; ++level) {
    // Piece j at D[j*(ph+1)]: its right half goes to piece j + pieces, its left stays.
    for (int j = 0; j < pieces; ++j) {
      double* left = D + j * (ph + 1);
      double* right = D + (j + pieces) * (ph + 1);
      for (int r = 1; r <= ph; ++r) {
        right[ph - r + 1] = left[ph];
        for (int i = ph; i >= r; --i) left[i] = 0.5 * left[i - 1] + 0.5 * left[i];
      }
      right[0] = left[ph];
    }
    pieces *= 2;
  }
  double worst = 0.0;
  for (int i = 0; i < pieces * (ph + 1); ++i) {
    const double a = std::fabs(D[i]);
    if (std::isnan(a) || a > worst) worst = a;
  }
  return worst;
}

// The largest bound of F - E over the segments and coordinates: E the elevated input
// segment, F the output's; from the first bound above limit (or NaN) on, that one.
// D: scratch for bezier_bound.
double compare_segments(int d, int t, int dim, int segments, const double* A, const double* Bin,
                        const double* Bout, double limit, double* D) {
  const int ph = d + t;
  double worst = 0.0;
  for (int s = 0; s < segments; ++s) {
    const double* b = Bin + static_cast<std::ptrdiff_t>(dim) * s * d;
    const double* f = Bout + static_cast<std::ptrdiff_t>(dim) * s * ph;
    for (int c = 0; c < dim; ++c) {
      for (int i = 0; i <= ph; ++i) {
        double e = 0.0;
        for (int j = std::max(0, i - t); j <= std::min(d, i); ++j)
          e = e + A[i * (d + 1) + j] * b[j * dim + c];
        D[i] = f[i * dim + c] - e;
      }
      const double bound = bezier_bound(ph, D);
      if (!(bound <= limit)) return bound;
      if (bound > worst) worst = bound;
    }
  }
  return worst;
}

}  // namespace

double sweep_deviation(int d, const double* P, int dim, int nc, const double* K, int t,
                       const double* Q, int nq, const double* Kh, double limit) {
  const int ph = d + t;
  const int segments = distinct_interior_values(d, nc, K) + 1;
  const std::size_t nin = static_cast<std::size_t>(d) * segments + 1;
  const std::size_t nout = static_cast<std::size_t>(ph) * segments + 1;
  const std::size_t doubles = dim * (nin + nout) + (nin + d + 1) + (nout + ph + 1) + nin +
                              static_cast<std::size_t>(d + 1) * (ph + 1) +
                              (static_cast<std::size_t>(ph + 1) << kSplits);
  double* block = static_cast<double*>(mxMalloc(doubles * sizeof(double)));
  double* Bin = block;                 // dim x nin: the input as Bezier segments
  double* Bout = Bin + dim * nin;      // dim x nout: the output as Bezier segments
  double* Kin = Bout + dim * nout;     // nin + d + 1 knots
  double* Kout = Kin + nin + d + 1;    // nout + ph + 1 knots
  double* X = Kout + nout + ph + 1;    // at most nin knots to insert
  double* A = X + nin;                 // d+1 x ph+1 weights
  double* D = A + (d + 1) * (ph + 1);  // (ph+1) << kSplits: one difference, halved
  const int nx = bezier_knots(d, nc, K, X);
  const double* in = P;
  const double* out = Q;
  if (nx > 0) {
    insert_knot_row(d, P, dim, nc, K, X, nx, Bin, Kin);
    insert_knot_row(ph, Q, dim, nq, Kh, X, nx, Bout, Kout);
    in = Bin;
    out = Bout;
  }
  elevation_weights(d, t, Columns<double>{A, d + 1});
  const double worst = compare_segments(d, t, dim, segments, A, in, out, limit, D);
  mxFree(block);
  return worst;
}
