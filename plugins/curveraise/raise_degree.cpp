// SPDX-License-Identifier: BSD-3-Clause
// Degree elevation with two methods and a deterministic choice between them.
//
// The published one-sweep algorithm (Piegl and Tiller, The NURBS Book, A5.9) is fast and
// its results are what users have compared against, but its knot removal blends with
// weights outside [0, 1]: alf = (ub - Kh[i]) / (ua - Kh[i]) > 1, and bet and gam above 1,
// growing as neighbouring knots come close, so rounding is amplified from pass to pass.
// The worker promises max |C(u) - C'(u)| <= 32 (d + t) eps max|P| (eps = 2^-52, |.| the
// largest coordinate difference) and returns the sweep's result, bit for bit, wherever it
// finds the sweep within a quarter of that, 8 (d + t) eps max|P|:
//  1. The sweep only runs for d + t <= kExactBinomialDegree (beyond it binomial() is good
//     to about 1e-10 relative and so are the elevation weights) and a finite max|P|.
//  2. During the sweep, every point carries a running error estimate in units of
//     eps max|P|: a blend w x + v y gives |w| e_x + |v| e_y + |w| + |v| (one unit of
//     rounding per unit of weight; the weights' own rounding is left to the margin
//     between a quarter and the whole bound), an elevated point the largest estimate
//     of its segment plus (d + 5) / 2. Points start exact. If the largest estimate any
//     point of Q had is at most 8 (d + t) and max|P| <= 2^1000 (so that no accepted
//     blend can overflow), the sweep's result stands: this is O(1) per
//     blend and settles the low-degree, evenly spaced curves at once (U1, U2). Removal
//     blends have |w| + |v| > 1 always (Kh[i] < ua < ub), so this is no proof of
//     accuracy where removal weights grow: hence step 3.
//  3. Otherwise the result is measured (sweep_check.h): on every segment, the input's
//     elevated Bezier coefficients against the result's own, both formed by convex knot
//     insertion; their difference, a polynomial, is bounded by its coefficients after
//     three rounds of halving. If that is at most 8 (d + t) eps max|P| everywhere, the
//     sweep's result stands. O((d + t)^2 dim) per segment, up to the first that fails.
//  4. Otherwise, or when step 1 rules the sweep out, the result is that of the convex
//     method of stable_raise.h, which overwrites Q and Kh (same sizes, same knots).
// Every comparison is written so that NaN fails it: a NaN estimate or deviation takes
// the convex method. Inf or NaN control points skip the sweep (step 1). Scratch: the
// sweep's twelve blocks, then one for the check, then one for the convex method, each
// taken once per call and released before the next is taken.
#include "plugins/curveraise/raise_degree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/host.h"
#include "kernel/column_matrix.h"
#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/stable_raise.h"
#include "plugins/curveraise/sweep_check.h"

namespace {

// The curve, the results and the scratch of one call. Every point is a column of dim.
struct Work {
  int d, t, ph, m, dim;
  ColumnView P;     // nc input control points
  const double* K;  // K[0..m]
  ColumnView Q;     // the new control points
  double* Kh;       // the new knots
  ColumnView A;     // A[i][j]: weight of B[j] in point i of the elevated segment (d+1 x ph+1)
  ColumnView B;     // the current Bezier segment, d + 1 points
  ColumnView E;     // the segment after elevation, ph + 1 points
  ColumnView R;     // the leading points of the next segment, d points at most
  double* alpha;    // knot-insertion ratios of the current pass, d values
  // Running error estimates (units of eps max|P|) beside B, R, E and Q.
  double* eB;       // d + 1
  double* eR;       // d
  double* eE;       // ph + 1
  // Estimates of the last kRing points of Q, point i at eQ[i % kRing]: removal reaches
  // back at most d - 2 points from cind (on every curve tried), and one that reached
  // further would set worst to infinity and so be measured, never trusted.
  double* eQ;       // kRing
  double* worst;    // the largest estimate any point of Q has had
};

constexpr int kRing = 128;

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

void copy_point(double* to, const double* from, int dim) { std::copy(from, from + dim, to); }

// to = w*x + (1 - w)*y, coordinate by coordinate; to may be x.
void blend(double* to, double w, const double* x, const double* y, int dim) {
  const double v = 1.0 - w;
  for (int k = 0; k < dim; ++k) to[k] = w * x[k] + v * y[k];
}

// The estimate of w x + v y from those of x and y (see the top of the file).
double grown(double w, double ex, double v, double ey) {
  const double aw = std::fabs(w);
  const double av = std::fabs(v);
  return aw * ex + av * ey + (aw + av);
}

// worst = max(worst, e), keeping a NaN once it has been met.
void note(double* worst, double e) {
  if (std::isnan(e) || e > *worst) *worst = e;
}

// 3. The first point and the ph + 1 copies of the start knot; the first segment.
Sweep start(const Work& w) {
  copy_point(w.Q[0], w.P[0], w.dim);
  w.eQ[0] = 0.0;
  *w.worst = 0.0;
  for (int i = 0; i <= w.ph; ++i) w.Kh[i] = w.K[0];
  for (int j = 0; j <= w.d; ++j) copy_point(w.B[j], w.P[j], w.dim);
  for (int j = 0; j <= w.d; ++j) w.eB[j] = 0.0;
  Sweep s{};
  s.a = w.d;
  s.b = w.d + 1;
  s.ua = w.K[0];
  s.r = -1;
  s.mh = w.ph;
  s.kind = w.ph + 1;
  s.cind = 1;
  return s;
}

// 4.1 and 4.2. The run of equal knots that ends at b (exact comparison: only equal
// doubles are one knot value), and the range of E that this pass hands to Q.
void scan_multiplicity(const Work& w, Sweep& s) {
  const int i0 = s.b;
  while (s.b < w.m && w.K[s.b] == w.K[s.b + 1]) ++s.b;
  s.mul = s.b - i0 + 1;
  s.mh = s.mh + s.mul + w.t;
  s.ub = w.K[s.b];
  s.oldr = s.r;
  s.r = w.d - s.mul;
  s.lbz = s.oldr > 0 ? (s.oldr + 2) / 2 : 1;
  s.rbz = s.r > 0 ? w.ph - (s.r + 1) / 2 : w.ph;
}

// 4.3. Inserts ub r times to split the segment off. k runs downward so that B[k-1] still
// holds its value from the previous insertion when B[k] is formed.
void insert_knots(const Work& w, const Sweep& s) {
  if (s.r <= 0) return;
  const double numer = s.ub - s.ua;
  for (int k = w.d; k >= s.mul + 1; --k) w.alpha[k - s.mul - 1] = numer / (w.K[s.a + k] - s.ua);
  for (int j = 1; j <= s.r; ++j) {
    const int lo = s.mul + j;
    for (int k = w.d; k >= lo; --k) {
      const double a = w.alpha[k - lo];
      blend(w.B[k], a, w.B[k], w.B[k - 1], w.dim);
      w.eB[k] = grown(a, w.eB[k], 1.0 - a, w.eB[k - 1]);
    }
    copy_point(w.R[s.r - j], w.B[w.d], w.dim);
    w.eR[s.r - j] = w.eB[w.d];
  }
}

// 4.4. E[lbz..ph] from the segment; entries below lbz keep values of an earlier pass,
// which never reach Q.
void elevate_segment(const Work& w, const Sweep& s) {
  double from = 0.0;
  for (int j = 0; j <= w.d; ++j) note(&from, w.eB[j]);
  from = from + (w.d + 5) / 2.0;
  for (int i = s.lbz; i <= w.ph; ++i) w.eE[i] = from;
  for (int i = s.lbz; i <= w.ph; ++i) {
    double* e = w.E[i];
    std::fill(e, e + w.dim, 0.0);
    for (int j = std::max(0, i - w.t); j <= std::min(w.d, i); ++j)
      for (int k = 0; k < w.dim; ++k) e[k] = e[k] + w.A[i][j] * w.B[j][k];
  }
}

// The estimate of Q[i] after its removal blend with Q[i-1].
void note_removal(const Work& w, const Sweep& s, int i, double alf) {
  if (s.cind - (i - 1) > kRing) {
    *w.worst = HUGE_VAL;
    return;
  }
  double& e = w.eQ[i % kRing];
  e = grown(alf, e, 1.0 - alf, w.eQ[(i - 1) % kRing]);
  note(w.worst, e);
}

// 4.5. Removes ua oldr - 1 times from the junction with the previous segment. Reads Kh
// below kind and Q below cind only: values that earlier passes wrote.
void remove_knots(const Work& w, const Sweep& s) {
  if (s.oldr <= 1) return;
  int first = s.kind - 2;
  int last = s.kind;
  const double den = s.ub - s.ua;
  // From the last knot written before this pass appends its copies of ua.
  const double bet = (s.ub - w.Kh[s.kind - 1]) / den;
  for (int tr = 1; tr <= s.oldr - 1; ++tr) {
    int i = first;
    int j = last;
    int kj = j - s.kind + 1;
    while (j - i > tr) {
      if (i < s.cind) {
        const double alf = (s.ub - w.Kh[i]) / (s.ua - w.Kh[i]);
        blend(w.Q[i], alf, w.Q[i], w.Q[i - 1], w.dim);
        note_removal(w, s, i, alf);
      }
      if (j - tr <= s.kind - w.ph + s.oldr) {
        const double gam = (s.ub - w.Kh[j - tr]) / den;
        blend(w.E[kj], gam, w.E[kj], w.E[kj + 1], w.dim);
        w.eE[kj] = grown(gam, w.eE[kj], 1.0 - gam, w.eE[kj + 1]);
      } else {
        blend(w.E[kj], bet, w.E[kj], w.E[kj + 1], w.dim);
        w.eE[kj] = grown(bet, w.eE[kj], 1.0 - bet, w.eE[kj + 1]);
      }
      ++i;
      --j;
      --kj;
    }
    --first;
    ++last;
  }
}

// 4.6 and 4.7. ph - oldr copies of ua (none in the first pass), then E[lbz..rbz].
void append_output(const Work& w, Sweep& s) {
  if (s.a != w.d)
    for (int i = 0; i < w.ph - s.oldr; ++i) w.Kh[s.kind++] = s.ua;
  for (int j = s.lbz; j <= s.rbz; ++j) {
    w.eQ[s.cind % kRing] = w.eE[j];
    note(w.worst, w.eE[j]);
    copy_point(w.Q[s.cind++], w.E[j], w.dim);
  }
}

// 4.8. The next segment: the inserted points R[0..r-1], then the control points up to b.
// After the last pass, the ph + 1 copies of the end knot (kind itself is not advanced).
void next_segment(const Work& w, Sweep& s) {
  if (s.b < w.m) {
    for (int j = 0; j < s.r; ++j) copy_point(w.B[j], w.R[j], w.dim);
    for (int j = std::max(s.r, 0); j <= w.d; ++j) copy_point(w.B[j], w.P[s.b - w.d + j], w.dim);
    for (int j = 0; j < s.r; ++j) w.eB[j] = w.eR[j];
    for (int j = std::max(s.r, 0); j <= w.d; ++j) w.eB[j] = 0.0;
    s.a = s.b;
    ++s.b;
    s.ua = s.ub;
  } else {
    for (int i = 0; i <= w.ph; ++i) w.Kh[s.kind + i] = s.ub;
  }
}

}  // namespace

double elevation_sweep(int d, const double* P, int dim, int nc, const double* K, int t, int* nh,
                       double* Q, double* Kh) {
  Work w;
  w.d = d;
  w.t = t;
  w.ph = d + t;
  w.m = nc + d;
  w.dim = dim;
  w.K = K;
  w.Kh = Kh;
  // 1. Set-up: the views, then A, B, E and R, then alpha, then the estimates.
  w.P = column_view(P, dim, nc);
  w.Q = column_view(Q, dim, static_cast<int>(raise_room(nc, t)));
  w.A = column_matrix(d + 1, w.ph + 1);
  w.B = column_matrix(dim, d + 1);
  w.E = column_matrix(dim, w.ph + 1);
  w.R = column_matrix(dim, d + 1);
  w.alpha = static_cast<double*>(mxMalloc(static_cast<std::size_t>(d) * sizeof(double)));
  const std::size_t estimates = (d + 1) + d + (w.ph + 1) + kRing + 1;
  w.eB = static_cast<double*>(mxMalloc(estimates * sizeof(double)));
  w.eR = w.eB + d + 1;
  w.eE = w.eR + d;
  w.eQ = w.eE + w.ph + 1;
  w.worst = w.eQ + kRing;

  elevation_weights(d, t, w.A);  // 2.
  Sweep s = start(w);
  // 4. One pass per distinct knot value after the first.
  while (s.b < w.m) {
    scan_multiplicity(w, s);
    insert_knots(w, s);
    elevate_segment(w, s);
    remove_knots(w, s);
    append_output(w, s);
    next_segment(w, s);
  }
  // 5. Finish.
  *nh = s.mh - w.ph - 1;
  const double estimate = *w.worst;
  free_column_view(w.P);
  free_column_view(w.Q);
  free_column_matrix(w.A);
  free_column_matrix(w.B);
  free_column_matrix(w.E);
  free_column_matrix(w.R);
  mxFree(w.alpha);
  mxFree(w.eB);
  return estimate;
}

namespace {

// Up to this max|P| a blend the estimate accepts (|w| <= 8 * 37) cannot overflow; above
// it the sweep's result is measured, which sees an overflow as an infinite difference.
constexpr double kTrustedScale = 0x1p1000;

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

int raise_degree_traced(int d, const double* P, int dim, int nc, const double* K, int t,
                        int* nh, double* Q, double* Kh, RaisePath* path) {
  const double scale = largest_magnitude(P, static_cast<std::size_t>(dim) * nc);
  const double quarter = 8.0 * (d + t);  // a quarter of the promise, in eps max|P|
  if (d + t <= kExactBinomialDegree && std::isfinite(scale)) {
    const double estimate = elevation_sweep(d, P, dim, nc, K, t, nh, Q, Kh);
    *path = RaisePath::SweepEstimated;
    if (estimate <= quarter && scale <= kTrustedScale) return 0;
    const double limit = quarter * kEpsilon * scale;
    const double deviation = sweep_deviation(d, P, dim, nc, K, t, Q, *nh + 1, Kh, limit);
    *path = RaisePath::SweepMeasured;
    if (deviation <= limit) return 0;
  }
  *nh = stable_raise(d, P, dim, nc, K, t, Q, Kh);
  *path = RaisePath::Convex;
  return 0;
}

int raise_degree(int d, const double* P, int dim, int nc, const double* K, int nk, int t,
                 int* nh, double* Q, double* Kh) {
  static_cast<void>(nk);  // it sized Kh; both methods read exactly K[0..nc+d]
  RaisePath path;
  return raise_degree_traced(d, P, dim, nc, K, t, nh, Q, Kh, &path);
}
