// SPDX-License-Identifier: BSD-3-Clause
// raise_accuracy [CURVES]: the largest error of curveraise's worker seen on random clamped
// curves, in units of eps max|P|, by method, degree and increment; the README's table of
// measured errors comes from this. Each raised curve is compared with its input by de
// Boor's algorithm in long double at every knot (a hundred of them on long curves), just
// below each, between each pair and at 201 parameters across the range. Also checks each
// result against its method's bound (the sweep's bound, the stable method's proven one)
// and says where one is exceeded. Prints figures; exits 1 only where a bound is exceeded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "tests/support/random.h"

namespace {

using splitmix::Random;  // the same curves on every run

struct Curve {
  int d, dim, nc;
  std::vector<double> P, K;  // dim x nc, column-major; nc + d + 1 knots
};

// Coordinate k of the curve at u, by de Boor's algorithm in long double.
long double point(const Curve& c, int k, double u) {
  int lo = c.d, hi = c.nc;  // the span s with K[s] <= u < K[s + 1], d <= s < nc
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (c.K[mid] <= u ? lo : hi) = mid;
  }
  std::vector<long double> x(c.d + 1);
  for (int j = 0; j <= c.d; ++j) x[j] = c.P[(lo - c.d + j) * c.dim + k];
  for (int r = 1; r <= c.d; ++r)
    for (int j = c.d; j >= r; --j) {
      const int i = lo - c.d + j;
      const long double a = (static_cast<long double>(u) - c.K[i]) /
                            (static_cast<long double>(c.K[i + c.d - r + 1]) - c.K[i]);
      x[j] = a * x[j] + (1 - a) * x[j - 1];
    }
  return x[c.d];
}

double distance(const Curve& a, const Curve& b) {
  const double lo = a.K[a.d], hi = a.K[a.nc];
  std::vector<double> U;
  for (int i = 0; i <= 200; ++i) U.push_back(lo + (hi - lo) * i / 200);
  for (int i = a.d + 1; i < a.nc; i += std::max(1, (a.nc - a.d) / 100))
    U.insert(U.end(), {a.K[i], std::nextafter(a.K[i], lo), 0.5 * (a.K[i] + a.K[i + 1])});
  double worst = 0.0, M = 0.0;
  for (double x : a.P) M = std::max(M, std::fabs(x));
  for (int k = 0; k < a.dim; ++k)
    for (double u : U)
      worst = std::max(worst, static_cast<double>(std::fabs(point(a, k, u) - point(b, k, u))));
  return worst / (kEpsilon * M);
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
    const double e = distance(c, Curve{c.d + t, c.dim, nh + 1, Q, K});
    const int m = path == RaisePath::Sweep ? 0 : 1;
    const double bound = m == 0 ? sweep_estimate(c.d, c.nc, c.K.data(), t, HUGE_VAL)
                                : stable_raise_bound(c.d, t);
    if (e > bound) {
      ++exceeded;
      std::printf("curve %d (degree %d by %d, %s knots): %.2f above its bound %.2f\n", trial,
                  c.d, t, kKinds[kind], e, bound);
    }
    double& w = worst[m][row_of(c.d)][column_of(t)];
    w = std::max(w, e);
    ++seen[m][row_of(c.d)][column_of(t)];
  }
  std::printf("largest error, units of eps max|P| (curves seen), on %d random curves:\n", curves);
  std::printf("| method | d | t = 0..3 | t = 4..12 | t = 13..99 |\n|---|---|---|---|---|\n");
  const char* const methods[] = {"sweep", "stable"};
  const char* const degrees[] = {"1..5", "6..20", "21..97"};
  for (int m = 0; m < 2; ++m)
    for (int r = 0; r < 3; ++r) {
      std::string cells;
      for (int k = 0; k < 3; ++k) {
        char cell[48];
        if (seen[m][r][k] == 0) std::snprintf(cell, sizeof cell, " – |");
        else std::snprintf(cell, sizeof cell, " %.1f (%d) |", worst[m][r][k], seen[m][r][k]);
        cells += cell;
      }
      std::printf("| %s | %s |%s\n", methods[m], degrees[r], cells.c_str());
    }
  std::printf("%d of %d results above their method's bound\n", exceeded, curves);
  return exceeded == 0 ? 0 : 1;
}
