// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/raise_degree.h"

#include <cmath>
#include <cstddef>

#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/stable_raise.h"

namespace {

// The largest |P| entry; NaN when any entry is NaN.
double largest_magnitude(const double* P, std::size_t count) {
  double m = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double a = std::fabs(P[i]);
    if (std::isnan(a)) return a;
    if (a > m) m = a;
  }
  return m;
}

}  // namespace

// Every comparison is written so that NaN fails it: NaN points and NaN estimates take the
// stable method.
RaisePath raise_path(int d, const double* P, int dim, int nc, const double* K, int t) {
  if (d + t > kExactBinomialDegree) return RaisePath::Stable;
  const double scale = largest_magnitude(P, static_cast<std::size_t>(dim) * nc);
  if (!(scale <= kTrustedScale)) return RaisePath::Stable;
  const double certified = kCertifiedShare * kPromiseFactor * (d + t);
  return sweep_estimate(d, nc, K, t, certified) <= certified ? RaisePath::Sweep
                                                            : RaisePath::Stable;
}

int raise_degree(int d, const double* P, int dim, int nc, const double* K, int nk, int t,
                 int* nh, double* Q, double* Kh) {
  static_cast<void>(nk);  // it sized Kh; both methods read exactly K[0..nc+d]
  *nh = raise_path(d, P, dim, nc, K, t) == RaisePath::Sweep
            ? elevation_sweep(d, P, dim, nc, K, t, Q, Kh)
            : stable_raise(d, P, dim, nc, K, t, Q, Kh);
  return 0;
}
