// SPDX-License-Identifier: BSD-3-Clause
// The sweep is written once, over an algebra of points: Points runs it on the control
// points, Estimates on their running error estimates (one number a point, and no knots or
// points beyond the few that the removal reaches back to).
#include "plugins/curveraise/elevation_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/host.h"
#include "kernel/column_matrix.h"
#include "plugins/curveraise/binomial.h"

namespace {

// The state of the sweep, carried from pass to pass.
struct Sweep {
  int a;       // index in K of the last copy of ua
  int b;       // scan index; after the scan, the index of the last copy of ub
  double ua;   // knot value at the left end of the current segment
  double ub;   // knot value at the right end of the current segment
  int mul;     // multiplicity of ub
  int r;       // insertions of ub that split the segment off: d - mul
  int oldr;    // the previous pass's r; -1 in the first pass
  int lbz;     // first index of E that goes into Q in this pass
  int rbz;     // last index of E that goes into Q in this pass
  int mh;      // index of the last knot of Kh as counted so far
  int kind;    // next free position in Kh
  int cind;    // next free column of Q
};

// The control points: P and Q are views over the caller's arrays; A (the elevation
// weights), B (the current Bezier segment, d + 1 points), E (the segment after elevation,
// ph + 1 points) and R (the leading points of the next segment) are scratch matrices.
struct Points {
  int d, t, ph, dim;
  ColumnView P, Q, A, B, E, R;
  double* Kh;
  double* b(int j) const { return B[j]; }
  double* r(int j) const { return R[j]; }
  double* e(int i) const { return E[i]; }
  double* q(int i) const { return Q[i]; }
  double& kh(int i) const { return Kh[i]; }
  void copy(double* to, const double* from) const { std::copy(from, from + dim, to); }
  void load(double* to, int i) const { copy(to, P[i]); }
  // to = w*x + (1 - w)*y, coordinate by coordinate; to may be x.
  void blend(double* to, double w, const double* x, const double* y) const {
    const double v = 1.0 - w;
    for (int k = 0; k < dim; ++k) to[k] = w * x[k] + v * y[k];
  }
  // E[lbz..ph] from the segment; entries below lbz keep values of an earlier pass, which
  // never reach Q.
  void elevate(int lbz) const {
    for (int i = lbz; i <= ph; ++i) {
      double* out = E[i];
      std::fill(out, out + dim, 0.0);
      for (int j = std::max(0, i - t); j <= std::min(d, i); ++j)
        for (int k = 0; k < dim; ++k) out[k] = out[k] + A[i][j] * B[j][k];
    }
  }
  void stored(double*) const {}
  bool given_up() const { return false; }
};

// The error estimates of the points, one double each. Q and Kh are rings of the last
// kEstimateRing entries: removal reads back at most d - 2 points and 2 ph knots.
constexpr int kEstimateRing = 128;

struct Estimates {
  int d, t, ph;
  double* eB;      // d + 1
  double* eR;      // d
  double* eE;      // ph + 1
  double* eQ;      // kEstimateRing
  double* ring;    // kEstimateRing knots
  double limit;
  mutable double worst;
  mutable int newest;  // the highest point of Q estimated so far
  double* b(int j) const { return eB + j; }
  double* r(int j) const { return eR + j; }
  double* e(int i) const { return eE + i; }
  double* q(int i) const {
    if (newest - i >= kEstimateRing) worst = HUGE_VAL;  // an estimate no longer kept
    newest = std::max(newest, i);
    return eQ + i % kEstimateRing;
  }
  double& kh(int i) const { return ring[i % kEstimateRing]; }
  void copy(double* to, const double* from) const { *to = *from; }
  void load(double* to, int) const { *to = 0.0; }
  void blend(double* to, double w, const double* x, const double* y) const {
    const double aw = std::fabs(w);
    const double av = std::fabs(1.0 - w);
    *to = aw * *x + av * *y + (aw + av);
  }
  void elevate(int lbz) const {
    double from = 0.0;
    for (int j = 0; j <= d; ++j) from = worse(from, eB[j]);
    from = from + (d + 5) / 2.0;
    for (int i = lbz; i <= ph; ++i) eE[i] = from;
  }
  // max(a, e), keeping a NaN once it has been met.
  static double worse(double a, double e) { return std::isnan(e) || e > a ? e : a; }
  void stored(double* e) const { worst = worse(worst, *e); }
  bool given_up() const { return !(worst <= limit); }
};

// 2. The weights A[i][j] = C(d, j) C(t, i-j) / C(ph, i) of B[j] in point i of the elevated
// segment, for max(0, i-t) <= j <= min(d, i); the second half mirrors the first. No other
// entry is set or read.
void elevation_weights(int d, int t, ColumnView A) {
  const int ph = d + t;
  const int half = ph / 2;
  A[0][0] = 1.0;
  A[ph][d] = 1.0;
  for (int i = 1; i <= half; ++i) {
    const double inv = 1.0 / binomial(ph, i);
    for (int j = std::max(0, i - t); j <= std::min(d, i); ++j) {
      const double cd = binomial(d, j);
      const double ct = binomial(t, i - j);
      A[i][j] = (cd * inv) * ct;
    }
  }
  for (int i = half + 1; i <= ph - 1; ++i)
    for (int j = std::max(0, i - t); j <= std::min(d, i); ++j) A[i][j] = A[ph - i][d - j];
}

// 3. The first point and the ph + 1 copies of the start knot; the first segment.
template <class Alg>
Sweep start(const Alg& w, const double* K) {
  w.load(w.q(0), 0);
  w.stored(w.q(0));
  for (int i = 0; i <= w.ph; ++i) w.kh(i) = K[0];
  for (int j = 0; j <= w.d; ++j) w.load(w.b(j), j);
  Sweep s{};
  s.a = w.d;
  s.b = w.d + 1;
  s.ua = K[0];
  s.r = -1;
  s.mh = w.ph;
  s.kind = w.ph + 1;
  s.cind = 1;
  return s;
}

// 4.1 and 4.2. The run of equal knots that ends at b (exact comparison: only equal
// doubles are one knot value), and the range of E that this pass hands to Q.
void scan_multiplicity(int d, int t, int m, const double* K, Sweep& s) {
  const int i0 = s.b;
  while (s.b < m && K[s.b] == K[s.b + 1]) ++s.b;
  s.mul = s.b - i0 + 1;
  s.mh = s.mh + s.mul + t;
  s.ub = K[s.b];
  s.oldr = s.r;
  s.r = d - s.mul;
  s.lbz = s.oldr > 0 ? (s.oldr + 2) / 2 : 1;
  s.rbz = s.r > 0 ? d + t - (s.r + 1) / 2 : d + t;
}

// 4.3. Inserts ub r times to split the segment off. k runs downward so that B[k-1] still
// holds its value from the previous insertion when B[k] is formed. alpha: d values.
template <class Alg>
void split_segment(const Alg& w, const double* K, const Sweep& s, double* alpha) {
  if (s.r <= 0) return;
  const double numer = s.ub - s.ua;
  for (int k = w.d; k >= s.mul + 1; --k) alpha[k - s.mul - 1] = numer / (K[s.a + k] - s.ua);
  for (int j = 1; j <= s.r; ++j) {
    const int lo = s.mul + j;
    for (int k = w.d; k >= lo; --k) w.blend(w.b(k), alpha[k - lo], w.b(k), w.b(k - 1));
    w.copy(w.r(s.r - j), w.b(w.d));
  }
}

// 4.5. Removes ua oldr - 1 times from the junction with the previous segment. Reads Kh
// below kind and Q below cind only: values that earlier passes wrote.
template <class Alg>
void remove_knots(const Alg& w, const Sweep& s) {
  if (s.oldr <= 1) return;
  int first = s.kind - 2;
  int last = s.kind;
  const double den = s.ub - s.ua;
  // From the last knot written before this pass appends its copies of ua.
  const double bet = (s.ub - w.kh(s.kind - 1)) / den;
  for (int tr = 1; tr <= s.oldr - 1; ++tr) {
    int i = first;
    int j = last;
    int kj = j - s.kind + 1;
    while (j - i > tr) {
      if (i < s.cind) {
        const double alf = (s.ub - w.kh(i)) / (s.ua - w.kh(i));
        w.blend(w.q(i), alf, w.q(i), w.q(i - 1));
        w.stored(w.q(i));
      }
      const double gam = j - tr <= s.kind - w.ph + s.oldr ? (s.ub - w.kh(j - tr)) / den : bet;
      w.blend(w.e(kj), gam, w.e(kj), w.e(kj + 1));
      ++i;
      --j;
      --kj;
    }
    --first;
    ++last;
  }
}

// 4.6 and 4.7. ph - oldr copies of ua (none in the first pass), then E[lbz..rbz].
template <class Alg>
void append_output(const Alg& w, Sweep& s) {
  if (s.a != w.d)
    for (int i = 0; i < w.ph - s.oldr; ++i) w.kh(s.kind++) = s.ua;
  for (int j = s.lbz; j <= s.rbz; ++j) {
    w.copy(w.q(s.cind), w.e(j));
    w.stored(w.q(s.cind++));
  }
}

// 4.8. The next segment: the inserted points R[0..r-1], then the control points up to b.
// After the last pass, the ph + 1 copies of the end knot (kind itself is not advanced).
template <class Alg>
void next_segment(const Alg& w, int m, Sweep& s) {
  if (s.b < m) {
    for (int j = 0; j < s.r; ++j) w.copy(w.b(j), w.r(j));
    for (int j = std::max(s.r, 0); j <= w.d; ++j) w.load(w.b(j), s.b - w.d + j);
    s.a = s.b;
    ++s.b;
    s.ua = s.ub;
  } else {
    for (int i = 0; i <= w.ph; ++i) w.kh(s.kind + i) = s.ub;
  }
}

// 3 to 5: the passes, one per distinct knot value after the first, until the algebra gives
// up. Returns nh.
template <class Alg>
int sweep(const Alg& w, int nc, const double* K, double* alpha) {
  const int m = nc + w.d;
  Sweep s = start(w, K);
  while (s.b < m && !w.given_up()) {
    scan_multiplicity(w.d, w.t, m, K, s);
    split_segment(w, K, s, alpha);
    w.elevate(s.lbz);
    remove_knots(w, s);
    append_output(w, s);
    next_segment(w, m, s);
  }
  return s.mh - w.ph - 1;
}

}  // namespace

int elevation_sweep(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                    double* Kh) {
  const int ph = d + t;
  // 1. Set-up: the views, then A, B, E and R, then alpha.
  Points w{d, t, ph, dim, column_view(P, dim, nc),
           column_view(Q, dim, static_cast<int>((static_cast<long long>(t) + 1) * nc)),
           column_matrix(d + 1, ph + 1), column_matrix(dim, d + 1), column_matrix(dim, ph + 1),
           column_matrix(dim, d + 1), Kh};
  double* alpha = static_cast<double*>(mxMalloc(static_cast<std::size_t>(d) * sizeof(double)));
  elevation_weights(d, t, w.A);  // 2.
  const int nh = sweep(w, nc, K, alpha);
  free_column_view(w.P);
  free_column_view(w.Q);
  free_column_matrix(w.A);
  free_column_matrix(w.B);
  free_column_matrix(w.E);
  free_column_matrix(w.R);
  mxFree(alpha);
  return nh;
}

double sweep_estimate(int d, int nc, const double* K, int t, double limit) {
  const int ph = d + t;
  const std::size_t doubles = (d + 1) + d + (ph + 1) + 2 * kEstimateRing + d;
  double* block = static_cast<double*>(mxMalloc(doubles * sizeof(double)));
  Estimates w{d, t, ph, block, nullptr, nullptr, nullptr, nullptr, limit, 0.0, 0};
  w.eR = w.eB + d + 1;
  w.eE = w.eR + d;
  w.eQ = w.eE + ph + 1;
  w.ring = w.eQ + kEstimateRing;
  double* alpha = w.ring + kEstimateRing;
  sweep(w, nc, K, alpha);
  mxFree(block);
  return w.worst;
}
