// SPDX-License-Identifier: BSD-3-Clause
// raise_accuracy [CURVES]: the largest error of curveraise's worker on random clamped
// curves, max over u of |C(u) - C'(u)| in units of eps max|P|, by method, degree and
// increment: the figures the documentation states come from this. The distance is the
// exact one, enclosed to within 0.1 %: both curves are cut into Bezier segments at their
// common breakpoints and the input's segments raised to the new degree, all in 113-bit
// arithmetic (every step a convex blend, so its rounding stays near 2^-113 max|P|); on each
// segment the difference is a polynomial in Bernstein form, whose largest coefficient bounds
// it from above and whose end values bound it from below; the segments are halved (de
// Casteljau) until the two bounds meet. The figure printed is the upper end. Also checks
// each result against its method's bound (the sweep's bound, the stable method's proven
// one) and the promise, and prints how close each came. Exits 1 only where one is exceeded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <string>
#include <vector>

#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "tests/support/random.h"

namespace {

using splitmix::Random;  // the same curves on every run
using Wide = __float128;  // 113-bit significand

struct Curve {
  int d, dim, nc;
  std::vector<double> P, K;  // dim x nc, column-major; nc + d + 1 knots
};

// The Bezier segments of coordinate k of c, one per span of distinct knots, each of degree
// c.d: every interior value inserted until it stands d times (Piegl and Tiller, The NURBS
// Book, A5.6), in wide arithmetic.
std::vector<std::vector<Wide>> bezier_segments(const Curve& c, int k) {
  const int p = c.d;
  const int m = c.nc + p;
  auto P = [&](int i) { return static_cast<Wide>(c.P[static_cast<size_t>(i) * c.dim + k]); };
  auto U = [&](int i) { return static_cast<Wide>(c.K[i]); };
  std::vector<std::vector<Wide>> Q(1, std::vector<Wide>(p + 1));
  std::vector<Wide> alpha(p + 1);
  for (int i = 0; i <= p; ++i) Q[0][i] = P(i);
  int a = p;
  int b = p + 1;
  while (b < m) {
    const int i0 = b;
    while (b < m && c.K[b + 1] == c.K[b]) ++b;
    const int mult = b - i0 + 1;
    if (b < m) Q.emplace_back(p + 1);
    std::vector<Wide>& seg = Q[Q.size() - (b < m ? 2 : 1)];
    if (mult < p) {
      const Wide numer = U(b) - U(a);
      for (int j = p; j > mult; --j) alpha[j - mult - 1] = numer / (U(a + j) - U(a));
      const int r = p - mult;
      for (int j = 1; j <= r; ++j) {
        const int s = mult + j;
        for (int kk = p; kk >= s; --kk)
          seg[kk] = alpha[kk - s] * seg[kk] + (1 - alpha[kk - s]) * seg[kk - 1];
        if (b < m) Q.back()[r - j] = seg[p];
      }
    }
    if (b < m) {
      for (int i = p - mult; i <= p; ++i) Q.back()[i] = P(b - p + i);
      a = b;
      ++b;
    }
  }
  return Q;
}

// A Bezier segment raised by t: t times b'[i] = (i / (q + 1)) b[i - 1] + (1 - i / (q + 1)) b[i].
std::vector<Wide> raised(std::vector<Wide> b, int t) {
  for (int j = 0; j < t; ++j) {
    const int q = static_cast<int>(b.size()) - 1;
    std::vector<Wide> e(q + 2);
    e[0] = b[0];
    e[q + 1] = b[q];
    for (int i = 1; i <= q; ++i) {
      const Wide w = static_cast<Wide>(i) / (q + 1);
      e[i] = w * b[i - 1] + (1 - w) * b[i];
    }
    b = e;
  }
  return b;
}

Wide magnitude(Wide x) { return x < 0 ? -x : x; }

// max over [0, 1] of |sum_i c[i] B_i(u)|, enclosed: lower is the largest value seen at an
// end of a piece, upper the largest coefficient of a piece not yet settled. Halves the
// piece with the largest coefficient until upper <= lower * (1 + 1e-3) (or upper is below
// floor, too small to count).
Wide largest_value(const std::vector<std::vector<Wide>>& pieces, Wide floor) {
  using Piece = std::pair<Wide, std::vector<Wide>>;  // its largest |coefficient|, and them
  auto cmp = [](const Piece& x, const Piece& y) { return x.first < y.first; };
  std::priority_queue<Piece, std::vector<Piece>, decltype(cmp)> open(cmp);
  Wide lower = 0;
  auto add = [&](std::vector<Wide> c) {
    Wide top = 0;
    for (Wide x : c) top = std::max(top, magnitude(x));
    lower = std::max({lower, magnitude(c.front()), magnitude(c.back())});
    open.push({top, std::move(c)});
  };
  for (const std::vector<Wide>& c : pieces) add(c);
  for (int halvings = 0; halvings < 100000 && !open.empty(); ++halvings) {
    const Wide upper = open.top().first;
    if (upper <= lower * (1 + static_cast<Wide>(1e-3)) || upper <= floor) return upper;
    std::vector<Wide> c = open.top().second;
    open.pop();
    const int p = static_cast<int>(c.size()) - 1;
    std::vector<Wide> left(p + 1);
    std::vector<Wide> right(p + 1);
    for (int r = 0; r <= p; ++r) {  // de Casteljau at 1/2
      left[r] = c[0];
      right[p - r] = c[p - r];
      for (int i = 0; i < p - r; ++i) c[i] = (c[i] + c[i + 1]) / 2;
    }
    add(left);
    add(right);
  }
  return open.empty() ? lower : open.top().first;
}

// max over u of |a(u) - b(u)|, |.| the largest coordinate difference, in units of eps
// max|P|; b is a raised by t (the same breakpoints).
double distance(const Curve& a, const Curve& b, int t) {
  double M = 0.0;
  for (double x : a.P) M = std::max(M, std::fabs(x));
  const Wide unit = static_cast<Wide>(kEpsilon) * M;
  Wide worst = 0;
  for (int k = 0; k < a.dim; ++k) {
    const std::vector<std::vector<Wide>> from = bezier_segments(a, k);
    std::vector<std::vector<Wide>> gap = bezier_segments(b, k);
    if (gap.size() != from.size()) return HUGE_VAL;
    for (size_t s = 0; s < gap.size(); ++s) {
      const std::vector<Wide> e = raised(from[s], t);
      for (size_t i = 0; i < e.size(); ++i) gap[s][i] -= e[i];
    }
    worst = std::max(worst, largest_value(gap, unit * static_cast<Wide>(1e-3)));
  }
  return static_cast<double>(worst / unit);
}

const char* const kKinds[] = {"uniform", "random", "close pairs", "12 decades", "repeated"};

// A clamped curve: degree, increment and knots of one of the five kinds, points in
// [-1, 1] or, one time in four, in [1, 1.001].
Curve make(Random& rng, int trial, int* t, int* kind) {
  const int d = trial % 3 == 0 ? 1 + rng.below(5) : 1 + rng.below(trial % 3 == 1 ? 20 : 97);
  *t = rng.below(std::min(12, kLogFactorialTable - d) + 1);
  if (rng.below(10) == 0) *t = rng.below(kLogFactorialTable - d + 1);
  *kind = rng.below(5);
  const int values = 2 + rng.below(rng.below(4) == 0 ? 400 : 40);
  Curve c{d, 1 + rng.below(3), 0, {}, std::vector<double>(d + 1, 0.0)};
  std::vector<double> at;
  double x = 0.0;
  for (int i = 0; i < values; ++i) {
    double gap = *kind == 0 ? 1.0 : *kind == 3 ? std::pow(10.0, -12 * rng.unit()) : 0.05 + rng.unit();
    if (*kind == 2 && i % 2 == 1) gap = 1e-6;
    at.push_back(x += gap);
  }
  for (double v : at) c.K.insert(c.K.end(), *kind == 4 ? 1 + rng.below(d) : 1, v / (x + 1));
  c.nc = static_cast<int>(c.K.size());
  c.K.insert(c.K.end(), d + 1, 1.0);
  const bool near_one = rng.below(4) == 0;
  for (int i = 0; i < c.dim * c.nc; ++i)
    c.P.push_back(near_one ? 1 + 1e-3 * rng.unit() : 2 * rng.unit() - 1);
  return c;
}

int row_of(int d) { return d <= 5 ? 0 : d <= 20 ? 1 : 2; }
int column_of(int t) { return t <= 3 ? 0 : t <= 12 ? 1 : 2; }

}  // namespace

int main(int argc, char** argv) {
  const int curves = argc > 1 ? std::atoi(argv[1]) : 6000;
  Random rng{20261224};
  double worst[2][3][3] = {};  // [sweep, stable][d range][t range]
  int seen[2][3][3] = {};
  double of_bound[2] = {};     // the largest error as a share of its method's bound
  double of_promise[2] = {};   // and of the promise
  int exceeded = 0;
  for (int trial = 0; trial < curves; ++trial) {
    int t = 0, kind = 0;
    const Curve c = make(rng, trial, &t, &kind);
    const int nk = static_cast<int>(c.K.size());
    std::vector<double> Q(static_cast<std::size_t>(raise_room(c.nc, t)) * c.dim);
    std::vector<double> K(static_cast<std::size_t>(raise_room(nk, t)));
    int nh = 0;
    const RaisePath path = raise_path(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t);
    raise_degree(c.d, c.P.data(), c.dim, c.nc, c.K.data(), nk, t, &nh, Q.data(), K.data());
    Q.resize(static_cast<std::size_t>(c.dim) * (nh + 1));
    K.resize(static_cast<std::size_t>(nh) + c.d + t + 2);
    const double e = distance(c, Curve{c.d + t, c.dim, nh + 1, Q, K}, t);
    const int m = path == RaisePath::Sweep ? 0 : 1;
    const double bound = m == 0 ? sweep_estimate(c.d, c.nc, c.K.data(), t, HUGE_VAL)
                                : stable_raise_bound(c.d, t);
    const double promise = accuracy_promise(c.d, t);
    if (!(e <= bound && e <= promise)) {
      ++exceeded;
      std::printf("curve %d (degree %d by %d, %s knots): %.2f above its bound %.2f or the "
                  "promise %.0f\n", trial, c.d, t, kKinds[kind], e, bound, promise);
    }
    if (bound > 0) of_bound[m] = std::max(of_bound[m], e / bound);
    of_promise[m] = std::max(of_promise[m], e / promise);
    double& w = worst[m][row_of(c.d)][column_of(t)];
    w = std::max(w, e);
    ++seen[m][row_of(c.d)][column_of(t)];
  }
  std::printf("largest max|C(u) - C'(u)|, units of eps max|P| (curves seen), on %d random "
              "curves, the exact distance to within 0.1 %%:\n", curves);
  std::printf("| method | d | t = 0..3 | t = 4..12 | t = 13..99 |\n|---|---|---|---|---|\n");
  const char* const methods[] = {"sweep", "stable"};
  const char* const degrees[] = {"1..5", "6..20", "21..97"};
  for (int m = 0; m < 2; ++m)
    for (int r = 0; r < 3; ++r) {
      std::string cells;
      for (int k = 0; k < 3; ++k) {
        char cell[48];
        if (seen[m][r][k] == 0) std::snprintf(cell, sizeof cell, " – |");
        else std::snprintf(cell, sizeof cell, " %.2f (%d) |", worst[m][r][k], seen[m][r][k]);
        cells += cell;
      }
      std::printf("| %s | %s |%s\n", methods[m], degrees[r], cells.c_str());
    }
  for (int m = 0; m < 2; ++m)
    std::printf("%s: the largest error %.3f of its bound, %.4f of the promise\n", methods[m],
                of_bound[m], of_promise[m]);
  std::printf("%d of %d results above their method's bound or the promise\n", exceeded, curves);
  return exceeded == 0 ? 0 : 1;
}
