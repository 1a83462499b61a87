// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/raise_degree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "host/host.h"
#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/stable_raise.h"

namespace {

// The largest |P| entry; NaN when any entry is NaN. Four maxima and four sums kept apart,
// so that no operation waits for the one before it (the largest is the same in any order).
// A NaN never wins a > m: it is told by the sums of the magnitudes, NaN exactly where one of
// them is (none is negative, so there is no Inf - Inf).
double largest_magnitude(const double* P, std::size_t count) {
  double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0;
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const double a0 = std::fabs(P[i]), a1 = std::fabs(P[i + 1]);
    const double a2 = std::fabs(P[i + 2]), a3 = std::fabs(P[i + 3]);
    m0 = a0 > m0 ? a0 : m0;
    m1 = a1 > m1 ? a1 : m1;
    m2 = a2 > m2 ? a2 : m2;
    m3 = a3 > m3 ? a3 : m3;
    s0 = s0 + a0;
    s1 = s1 + a1;
    s2 = s2 + a2;
    s3 = s3 + a3;
  }
  for (; i < count; ++i) {
    const double a = std::fabs(P[i]);
    m0 = a > m0 ? a : m0;
    s0 = s0 + a;
  }
  const double all = (s0 + s1) + (s2 + s3);
  if (all != all) return std::numeric_limits<double>::quiet_NaN();
  return std::max(std::max(m0, m1), std::max(m2, m3));
}

// Whether the sweep may be tried: its binomials exact, its points finite and in range.
// Written so that NaN fails it.
bool sweep_allowed(int d, int t, double scale) {
  return d + t <= kExactBinomialDegree && scale <= kTrustedScale;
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

int raised_last(int d, int nc, const double* K, int t) {
  int s = 0;
  for (int i = d + 1; i < nc; ++i) s += K[i] != K[i - 1];  // K[d] < K[d+1]: the first counts
  return nc - 1 + t * (s + 1);
}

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
