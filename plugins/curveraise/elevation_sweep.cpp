// SPDX-License-Identifier: BSD-3-Clause
// The sweep is written once, as a template over an algebra of points, and run with two:
// Points on the control points themselves, Bounds on bounds of their rounding errors (one
// number a point, from the knots alone). The operations an algebra provides:
//   b(j), r(j), e(i), q(i)  the handle of point j of B, R, E or Q
//   kh(i)                   knot i of Kh, read and written
//   copy(to, from)          to = from
//   load(to, i)             to = P[i]
//   blend(to, w, x, y)      to = w x + (1 - w) y, coordinate by coordinate; to may be x
//   insert(to, w, x, y)     the same, for a w in [0, 1] (the blends of knot insertion)
//   elevate(lbz, hi)        E[lbz..hi] = those points of the segment B raised by t
//   stored(q)               q was written to Q
//   given_up()              the passes may stop: the result will not be used
#include "plugins/curveraise/elevation_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "host/host.h"
#include "kernel/checks.h"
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

// f(0), f(1), ..., f(n - 1), written out: a point of n coordinates then stays in registers.
template <class F, int... I>
void each_of(F f, std::integer_sequence<int, I...>) {
  (f(I), ...);
}

// The control points, dim coordinates each, Dim of them fixed at compile time (0: dim at
// run time, any count). P and Q are the caller's arrays, addressed by column; A (the
// elevation weights, row i at A + i (d + 1)), B (the current Bezier segment, d + 1
// points), E (the segment after elevation, ph + 1 points) and R (the leading points of the
// next segment, d points) lie in one scratch block (with_points). Every coordinate gets
// the same operations in the same order whatever Dim is: a fixed count only lets the
// compiler keep a point in registers.
template <int Dim>
struct Points {
  static constexpr int kDim = Dim;
  int d, t, ph, dim;
  const double* P;
  double* Q;
  const double* A;
  double* B;
  double* E;
  double* R;
  double* Kh;
  int width() const { return Dim > 0 ? Dim : dim; }
  double* at(double* base, int i) const {
    return base + static_cast<std::ptrdiff_t>(width()) * i;
  }
  double* b(int j) const { return at(B, j); }
  double* r(int j) const { return at(R, j); }
  double* e(int i) const { return at(E, i); }
  double* q(int i) const { return at(Q, i); }
  double& kh(int i) const { return Kh[i]; }
  // f(k) for every coordinate k.
  template <class F>
  void each(F f) const {
    if constexpr (Dim > 0) {
      each_of(f, std::make_integer_sequence<int, Dim>{});
    } else {
      for (int k = 0; k < dim; ++k) f(k);
    }
  }
  void copy(double* to, const double* from) const {
    each([=](int k) { to[k] = from[k]; });
  }
  void load(double* to, int i) const { copy(to, P + static_cast<std::ptrdiff_t>(width()) * i); }
  // to = w*x + (1 - w)*y, coordinate by coordinate; to may be x.
  void blend(double* to, double w, const double* x, const double* y) const {
    const double v = 1.0 - w;
    each([=](int k) { to[k] = w * x[k] + v * y[k]; });
  }
  void insert(double* to, double w, const double* x, const double* y) const { blend(to, w, x, y); }
  // E[lbz..hi] from the segment, each coordinate summed from 0.0 in increasing j; the
  // others keep values of an earlier pass, which are not read. With Dim fixed a point's sums
  // are held apart (in registers), else in E itself.
  void elevate(int lbz, int hi) const {
    for (int i = lbz; i <= hi; ++i) {
      const double* a = A + static_cast<std::ptrdiff_t>(d + 1) * i;
      double* out = e(i);
      double held[Dim > 0 ? Dim : 1];
      double* sum = Dim > 0 ? held : out;
      each([&](int k) { sum[k] = 0.0; });
      for (int j = std::max(0, i - t); j <= std::min(d, i); ++j) {
        const double w = a[j];
        const double* x = b(j);
        each([&](int k) { sum[k] = sum[k] + w * x[k]; });
      }
      if constexpr (Dim > 0) each([&](int k) { out[k] = sum[k]; });
    }
  }
  void stored(double*) const {}
  bool given_up() const { return false; }
};

// Bounds of the points' rounding errors, in units of eps max|P|, one double a point. Q and
// Kh are rings of the last kRing entries: a pass reads back at most oldr <= d points of Q
// and 2 ph knots of Kh (its removal spans kind - 1 - oldr .. kind + oldr), both below kRing
// for every ph <= kExactBinomialDegree.
constexpr unsigned kRing = 128;
static_assert(2 * kExactBinomialDegree < kRing, "a removal reads past the kept bounds");

struct Bounds {
  int d, t, ph;
  double* eB;    // d + 1
  double* eR;    // d
  double* eE;    // ph + 1
  double* eQ;    // kRing
  double* ring;  // kRing knots
  double limit;
  mutable double worst;
  double* b(int j) const { return eB + j; }
  double* r(int j) const { return eR + j; }
  double* e(int i) const { return eE + i; }
  double* q(int i) const { return eQ + (static_cast<unsigned>(i) & (kRing - 1)); }
  double& kh(int i) const { return ring[static_cast<unsigned>(i) & (kRing - 1)]; }
  void copy(double* to, const double* from) const { *to = *from; }
  void load(double* to, int) const { *to = 0.0; }
  // The computed blend fl(fl(w' x') + fl(v' y')), v' = fl(1 - w'), differs from the exact
  // w x + v y by w (x' - x) + v (y' - y) (the errors carried), (w' - w)(x - y) + v d y
  // (w' carries three roundings, two differences and a quotient: |w' - w| <= 3 eps |w|;
  // v' one more, d; |x - y| <= 2 max|P|), and the products and the sum, one rounding each:
  // |w| e_x + |v| e_y + 6|w| + |v| + (|w| + |v|) + 1 = |w| (e_x + 7) + |v| (e_y + 2) + 1.
  // The blends of knot removal have w >= 1 (a ratio of two knot differences, the larger
  // above), so |v| = w - 1; those of knot insertion have w in [0, 1], so |v| = 1 - w.
  void blend(double* to, double w, const double* x, const double* y) const {
    CURVE_CHECK(w >= 1.0);
    *to = w * (*x + 7.0) + (w - 1.0) * (*y + 2.0) + 1.0;
  }
  void insert(double* to, double w, const double* x, const double* y) const {
    CURVE_CHECK(w >= 0.0 && w <= 1.0);
    *to = w * (*x + 7.0) + (1.0 - w) * (*y + 2.0) + 1.0;
  }
  // Row i of the weights sums to one, each weight within three roundings of its value
  // (1 / C(ph, i) and two products), and its n_i <= min(d, t) + 1 products and n_i - 1 sums
  // (the first onto 0.0 is exact) round once each: the largest bound of B plus 3 + 1 +
  // (n_i - 1) <= min(d, t) + 4.
  void elevate(int lbz, int hi) const {
    double from = 0.0;
    for (int j = 0; j <= d; ++j) from = std::max(from, eB[j]);
    from = from + (std::min(d, t) + 4);
    for (int i = lbz; i <= hi; ++i) eE[i] = from;
  }
  void stored(double* e) const { worst = std::max(worst, *e); }
  bool given_up() const { return !(worst <= limit); }
};

// The weights A[i][j] = C(d, j) C(t, i-j) / C(ph, i) of B[j] in point i of the elevated
// segment, for max(0, i-t) <= j <= min(d, i); the second half mirrors the first. No other
// entry is set or read.
void elevation_weights(int d, int t, double* A) {
  const int ph = d + t;
  const int half = ph / 2;
  const auto a = [A, d](int i, int j) -> double& {
    return A[static_cast<std::ptrdiff_t>(d + 1) * i + j];
  };
  a(0, 0) = 1.0;
  a(ph, d) = 1.0;
  for (int i = 1; i <= half; ++i) {
    const double inv = 1.0 / binomial(ph, i);
    for (int j = std::max(0, i - t); j <= std::min(d, i); ++j) {
      const double cd = binomial(d, j);
      const double ct = binomial(t, i - j);
      a(i, j) = (cd * inv) * ct;
    }
  }
  for (int i = half + 1; i <= ph - 1; ++i)
    for (int j = std::max(0, i - t); j <= std::min(d, i); ++j) a(i, j) = a(ph - i, d - j);
}

// The first point and the ph + 1 copies of the start knot; the first segment.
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

// The run of equal knots that ends at b (exact comparison: only equal
// doubles are one knot value), and the range of E that this pass hands to Q. (A template,
// as the passes are: each sweep gets its own copy, which the compiler then inlines.)
template <class Alg>
void scan_multiplicity(const Alg& w, int m, const double* K, Sweep& s) {
  const int d = w.d, t = w.t;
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

// Inserts ub r times to split the segment off. k runs downward so that B[k-1] still
// holds its value from the previous insertion when B[k] is formed. alpha: d values.
template <class Alg>
void split_segment(const Alg& w, const double* K, const Sweep& s, double* alpha) {
  if (s.r <= 0) return;
  const double numer = s.ub - s.ua;
  for (int k = w.d; k >= s.mul + 1; --k) alpha[k - s.mul - 1] = numer / (K[s.a + k] - s.ua);
  for (int j = 1; j <= s.r; ++j) {
    const int lo = s.mul + j;
    for (int k = w.d; k >= lo; --k) w.insert(w.b(k), alpha[k - lo], w.b(k), w.b(k - 1));
    w.copy(w.r(s.r - j), w.b(w.d));
  }
}

// Removes ua oldr - 1 times from the junction with the previous segment. Reads Kh
// below kind and Q below cind only: values that earlier passes wrote.
template <class Alg>
void remove_knots(const Alg& w, const Sweep& s) {
  if (s.oldr <= 1) return;
  int first = s.kind - 2;
  int last = s.kind;
  const double den = s.ub - s.ua;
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
      // Knot j - tr (<= last - tr = kind - 1, so already written) is the one this removal
      // step inverts against. The published sweep reads it only up to kind - ph + oldr and
      // takes Kh[kind - 1] above, as if the t + mul copies of ua's left neighbour reached
      // that far; where ua has two or more copies more than that neighbour it blends
      // with the wrong knot, and where that blend reaches Q it leaves the curve. Reading
      // the knot itself gives the same bits wherever the shortcut holds.
      // The published sweep guards this blend with j >= lbz, which always holds: i + j =
      // first + last = 2 kind - 2 throughout, so j - i > tr >= 1 gives j >= kind > ph >= lbz.
      // A point of E below lbz never reaches Q, nor does anything blended from one (kj
      // falls within a step, and each step's first kj, tr, is read only by kj - 1), so that
      // blend and its weight are left out: every point of Q keeps its bits.
      if (kj >= s.lbz) {
        const double gam = (s.ub - w.kh(j - tr)) / den;
        w.blend(w.e(kj), gam, w.e(kj), w.e(kj + 1));
      }
      ++i;
      --j;
      --kj;
    }
    --first;
    ++last;
  }
}

// ph - oldr copies of ua (none in the first pass), then E[lbz..rbz].
template <class Alg>
void append_output(const Alg& w, Sweep& s) {
  if (s.a != w.d)
    for (int i = 0; i < w.ph - s.oldr; ++i) w.kh(s.kind++) = s.ua;
  for (int j = s.lbz; j <= s.rbz; ++j) {
    w.copy(w.q(s.cind), w.e(j));
    w.stored(w.q(s.cind++));
  }
}

// The next segment: the inserted points R[0..r-1], then the control points up to b.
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

// The passes, one per distinct knot value after the first, until the algebra gives
// up. Returns nh.
template <class Alg>
int sweep(const Alg& w, int nc, const double* K, double* alpha) {
  const int m = nc + w.d;
  Sweep s = start(w, K);
  while (s.b < m && !w.given_up()) {
    scan_multiplicity(w, m, K, s);
    split_segment(w, K, s, alpha);
    // Of E the pass reads lbz..rbz (into Q) and lbz..oldr (its removal: kj >= lbz, kj + 1
    // <= oldr): every point it reads is made here, and none above both is read.
    w.elevate(s.lbz, std::max(s.rbz, s.oldr));
    remove_knots(w, s);
    append_output(w, s);
    next_segment(w, m, s);
  }
  return s.mh - w.ph - 1;
}

// The sweep's scratch, one block from the host allocator: each row's doubles, in the
// order they are carved. (R needs d points; alpha d values.)
struct PointRows {
  std::size_t A, B, E, R, alpha;
  std::size_t total() const { return A + B + E + R + alpha; }
};
PointRows point_rows(int d, int t, int dim) {
  const std::size_t n = static_cast<std::size_t>(d) + 1, dims = static_cast<std::size_t>(dim);
  const std::size_t ph = n + t - 1;
  return {n * (ph + 1), dims * n, dims * (ph + 1), dims * (n - 1), n - 1};
}

// The block carved into A, B, E, R and alpha, the weights filled in; f(points, alpha)
// runs the sweep; the block is released after it.
template <int Dim, class F>
int with_points(int d, const double* P, int dim, double* Q, int t, double* Kh, F f) {
  const PointRows rows = point_rows(d, t, dim);
  double* block = static_cast<double*>(mxMalloc(rows.total() * sizeof(double)));
  const Points<Dim> w{d, t, d + t, dim, P, Q, block, block + rows.A, block + rows.A + rows.B,
                      block + rows.A + rows.B + rows.E, Kh};
  elevation_weights(d, t, block);
  const int nh = f(w, w.R + rows.R);
  mxFree(block);
  return nh;
}

// with_points with the count of coordinates fixed where it is 1 to 4, the common ones.
template <class F>
int with_points_of(int d, const double* P, int dim, double* Q, int t, double* Kh, F f) {
  switch (dim) {
    case 1: return with_points<1>(d, P, dim, Q, t, Kh, f);
    case 2: return with_points<2>(d, P, dim, Q, t, Kh, f);
    case 3: return with_points<3>(d, P, dim, Q, t, Kh, f);
    case 4: return with_points<4>(d, P, dim, Q, t, Kh, f);
    default: return with_points<0>(d, P, dim, Q, t, Kh, f);
  }
}

// The bounds' scratch, with room for alpha after the knot ring: one block, released by
// release_bounds.
Bounds take_bounds(int d, int t, double limit) {
  const int ph = d + t;
  const std::size_t doubles = (d + 1) + d + (ph + 1) + 2 * kRing + d;  // and alpha
  double* block = static_cast<double*>(mxMalloc(doubles * sizeof(double)));
  Bounds w{d, t, ph, block, block + d + 1, block + 2 * d + 1, block + 2 * d + ph + 2, nullptr,
           limit, 0.0};
  w.ring = w.eQ + kRing;
  return w;
}
void release_bounds(const Bounds& w) { mxFree(w.eB); }

// A point of Q, B, E or R and the bound of its error.
struct Both {
  double* p;
  double* e;
};

// The points and their bounds in one run: every weight formed once for both.
template <int Dim>
struct Certified {
  const Points<Dim>& pts;
  const Bounds& bnd;
  int d, t, ph;
  Both b(int j) const { return {pts.b(j), bnd.b(j)}; }
  Both r(int j) const { return {pts.r(j), bnd.r(j)}; }
  Both e(int i) const { return {pts.e(i), bnd.e(i)}; }
  Both q(int i) const { return {pts.q(i), bnd.q(i)}; }
  double& kh(int i) const { return pts.kh(i); }
  void copy(Both to, Both from) const {
    pts.copy(to.p, from.p);
    bnd.copy(to.e, from.e);
  }
  void load(Both to, int i) const {
    pts.load(to.p, i);
    bnd.load(to.e, i);
  }
  void blend(Both to, double w, Both x, Both y) const {
    pts.blend(to.p, w, x.p, y.p);
    bnd.blend(to.e, w, x.e, y.e);
  }
  void insert(Both to, double w, Both x, Both y) const {
    pts.insert(to.p, w, x.p, y.p);
    bnd.insert(to.e, w, x.e, y.e);
  }
  void elevate(int lbz, int hi) const {
    pts.elevate(lbz, hi);
    bnd.elevate(lbz, hi);
  }
  void stored(Both q) const { bnd.stored(q.e); }
  bool given_up() const { return bnd.given_up(); }
};

}  // namespace

int elevation_sweep(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                    double* Kh) {
  return with_points_of(d, P, dim, Q, t, Kh,
                        [&](const auto& w, double* alpha) { return sweep(w, nc, K, alpha); });
}

double certified_sweep(int d, const double* P, int dim, int nc, const double* K, int t,
                       double limit, int* nh, double* Q, double* Kh) {
  const Bounds bounds = take_bounds(d, t, limit);
  *nh = with_points_of(d, P, dim, Q, t, Kh, [&](const auto& w, double* alpha) {
    using Pts = std::decay_t<decltype(w)>;
    return sweep(Certified<Pts::kDim>{w, bounds, d, t, d + t}, nc, K, alpha);
  });
  release_bounds(bounds);
  return bounds.worst;
}

bool sweep_removes_nothing(int d, int nc, const double* K) {
  if (d <= 2) return true;  // every run has at least one copy
  for (int i = d + 1; i < nc;) {
    int last = i;
    while (last + 1 < nc && K[last + 1] == K[i]) ++last;
    if (last - i + 1 < d - 1) return false;
    i = last + 1;
  }
  return true;
}

double sweep_estimate(int d, int nc, const double* K, int t, double limit) {
  const Bounds w = take_bounds(d, t, limit);
  sweep(w, nc, K, w.ring + kRing);
  release_bounds(w);
  return w.worst;
}
