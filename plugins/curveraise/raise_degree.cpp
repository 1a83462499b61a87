// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/raise_degree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/host.h"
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

// Whether the sweep may be tried: its binomials exact, its points finite and in range.
// Written so that NaN fails it.
bool sweep_allowed(int d, int t, double scale) {
  return d + t <= kExactBinomialDegree && scale <= kTrustedScale;
}

// Whether every interior value of K stands at least d - 1 times, so that no pass of the
// sweep removes a knot (it removes oldr - 1 = d - mul - 1 copies): every d <= 2 curve.
bool sweep_removes_nothing(int d, int nc, const double* K) {
  for (int i = d + 1; i < nc;) {
    int last = i;
    while (last + 1 < nc && K[last + 1] == K[i]) ++last;
    if (last - i + 1 < d - 1) return false;
    i = last + 1;
  }
  return true;
}

// The method chosen and run on points whose max|P| is scale. Where the sweep removes
// nothing its bound needs no run: see kNoRemovalBound.
int raise_chosen(int d, const double* P, int dim, int nc, const double* K, int t, double scale,
                 double* Q, double* Kh) {
  if (sweep_allowed(d, t, scale)) {
    // 12 + min(d, t) <= 12 + (d + t) / 2 <= kPromiseFactor (d + t) once d + t >= 1.
    static_assert(kNoRemovalBound(1, 0) <= accuracy_promise(1, 0), "the bound above the promise");
    if (sweep_removes_nothing(d, nc, K)) return elevation_sweep(d, P, dim, nc, K, t, Q, Kh);
    const double promise = accuracy_promise(d, t);
    int nh = 0;
    if (certified_sweep(d, P, dim, nc, K, t, promise, &nh, Q, Kh) <= promise) return nh;
  }
  return stable_raise(d, P, dim, nc, K, t, Q, Kh);
}

// The method chosen (or the stable method) run on P times 2^shift, the result scaled back and
// kept within +-scale.
int raise_scaled(int d, const double* P, int dim, int nc, const double* K, int t, double scale,
                 int shift, bool stable, double* Q, double* Kh) {
  const std::size_t count = static_cast<std::size_t>(dim) * nc;
  double* S = static_cast<double*>(mxMalloc(count * sizeof(double)));
  for (std::size_t i = 0; i < count; ++i) S[i] = std::ldexp(P[i], shift);
  const int nh = stable ? stable_raise(d, S, dim, nc, K, t, Q, Kh)
                        : raise_chosen(d, S, dim, nc, K, t, std::ldexp(scale, shift), Q, Kh);
  mxFree(S);
  const std::size_t out = static_cast<std::size_t>(dim) * (nh + 1);
  for (std::size_t i = 0; i < out; ++i) Q[i] = std::clamp(std::ldexp(Q[i], -shift), -scale, scale);
  return nh;
}

}  // namespace

RaisePath raise_path(int d, const double* P, int dim, int nc, const double* K, int t) {
  const double scale = largest_magnitude(P, static_cast<std::size_t>(dim) * nc);
  if (!sweep_allowed(d, t, scale)) return RaisePath::Stable;
  const double promise = accuracy_promise(d, t);
  return sweep_estimate(d, nc, K, t, promise) <= promise ? RaisePath::Sweep : RaisePath::Stable;
}

int raise_degree(int d, const double* P, int dim, int nc, const double* K, int nk, int t,
                 int* nh, double* Q, double* Kh) {
  static_cast<void>(nk);  // it sized Kh; both methods read exactly K[0..nc+d]
  const double scale = largest_magnitude(P, static_cast<std::size_t>(dim) * nc);
  const bool finite = std::isfinite(scale);
  if (finite && scale > kTrustedScale)
    *nh = raise_scaled(d, P, dim, nc, K, t, scale, -kLargeShift, true, Q, Kh);
  else if (scale > 0.0 && scale < kSmallScale)
    *nh = raise_scaled(d, P, dim, nc, K, t, scale, kSmallShift, false, Q, Kh);
  else
    *nh = raise_chosen(d, P, dim, nc, K, t, scale, Q, Kh);
  // The end points are P's own on every path: the sweep forms its last as 0 + 1 P[n], which
  // is P[n] but for the sign of a zero, and a scaled result may round in the subnormal range.
  const std::size_t count = static_cast<std::size_t>(dim) * nc;
  const std::size_t out = static_cast<std::size_t>(dim) * (*nh + 1);
  std::copy(P, P + dim, Q);
  std::copy(P + count - dim, P + count, Q + out - dim);
  return 0;
}
