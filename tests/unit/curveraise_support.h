// SPDX-License-Identifier: BSD-3-Clause
// What curveraise's unit tests share: the worker called in exactly the room the entry gives,
// the distance between two curves, the accuracy promise, and random clamped curves from the
// tests' one generator (support/random.h), so that results recorded once stay comparable
// bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "standin_host.h"
#include "support/fixtures.h"
#include "support/oracle.h"
#include "support/random.h"

namespace raise_test {

struct Result {
  int nh;
  RaisePath path;
  std::vector<double> Q;  // dim x (nh + 1)
  std::vector<double> K;  // nh + d + t + 2
};

// The worker (or the stable method alone) on c by t, in buffers of raise_room's size filled
// with the unwritten marker: it must write all it reports and nothing past it, nh being the
// raised_last that sizes the entry's results. The path comes from raise_path, whose calls are then cleared from the
// allocator's record: the record holds the worker's call alone.
inline Result raise(const fixture::Curve& c, int t, bool stable_only = false) {
  const int nk = static_cast<int>(c.K.size());
  std::vector<double> Q(static_cast<size_t>(raise_room(c.nc, t)) * c.dim,
                        standin::unwritten_marker());
  std::vector<double> K(static_cast<size_t>(raise_room(nk, t)), standin::unwritten_marker());
  Result r{-7, RaisePath::Stable, {}, {}};
  if (stable_only) {
    r.nh = stable_raise(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, Q.data(), K.data());
  } else {
    r.path = raise_path(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t);
    standin::clear_record();
    EXPECT_EQ(raise_degree(c.d, c.P.data(), c.dim, c.nc, c.K.data(), nk, t, &r.nh, Q.data(),
                           K.data()), 0);
  }
  EXPECT_EQ(r.nh, raised_last(c.d, c.nc, c.K.data(), t));
  const size_t points = static_cast<size_t>(c.dim) * (r.nh + 1);
  const size_t knots = static_cast<size_t>(r.nh) + c.d + t + 2;
  EXPECT_LE(points, Q.size());
  EXPECT_LE(knots, K.size());
  EXPECT_TRUE(std::none_of(Q.begin(), Q.begin() + points, standin::unwritten));
  EXPECT_TRUE(std::all_of(Q.begin() + points, Q.end(), standin::unwritten));
  EXPECT_TRUE(std::none_of(K.begin(), K.begin() + knots, standin::unwritten));
  EXPECT_TRUE(std::all_of(K.begin() + knots, K.end(), standin::unwritten));
  Q.resize(points);
  K.resize(knots);
  r.Q = Q;
  r.K = K;
  return r;
}

inline fixture::Curve as_curve(const fixture::Curve& c, int t, const Result& r) {
  return {c.d + t, c.dim, r.nh + 1, r.Q, r.K};
}

inline double largest_entry(const std::vector<double>& P) {
  double m = 0.0;
  for (double x : P) m = std::max(m, std::fabs(x));
  return m;
}

using oracle::raised_knots;

// The curve's point at u in long double (oracle::de_boor).
inline std::vector<long double> point(const fixture::Curve& c, double u) {
  return oracle::de_boor(c.d, c.P, c.dim, c.nc, c.K, u);
}

// The parameters the distance is taken at: in every span of distinct knots its start, just
// below its end and evenly between (at least 4 a span, 400 over the range in all), and the
// end of the range.
inline std::vector<double> sample_parameters(const fixture::Curve& c) {
  std::vector<double> breaks(c.K.begin() + c.d, c.K.begin() + c.nc + 1);
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  const int spans = static_cast<int>(breaks.size()) - 1;
  const int each = std::max(4, 400 / std::max(spans, 1));
  std::vector<double> U;
  for (int i = 0; i < spans; ++i) {
    const double a = breaks[i];
    const double b = breaks[i + 1];
    for (int k = 0; k < each; ++k) U.push_back(a + (b - a) * k / each);
    U.push_back(std::nextafter(b, a));
  }
  U.push_back(breaks.back());
  return U;
}

// max |C(u) - C'(u)| over sample_parameters, |.| the largest coordinate difference, as it
// stands (not scaled) and in long double, so that differences of subnormal curves keep
// their digits; NaN counts as infinitely far.
inline long double largest_gap(const fixture::Curve& c, int t, const Result& r) {
  const fixture::Curve h = as_curve(c, t, r);
  long double worst = 0.0L;
  for (double u : sample_parameters(c)) {
    const std::vector<long double> a = point(c, u);
    const std::vector<long double> b = point(h, u);
    for (int k = 0; k < c.dim; ++k) {
      const long double e = std::fabs(a[k] - b[k]);
      worst = std::isnan(e) ? std::numeric_limits<long double>::infinity() : std::max(worst, e);
    }
  }
  return worst;
}

// The same in units of eps max|P|.
inline double distance(const fixture::Curve& c, int t, const Result& r) {
  return static_cast<double>(largest_gap(c, t, r) / (kEpsilon * largest_entry(c.P)));
}

inline double promise(const fixture::Curve& c, int t) { return accuracy_promise(c.d, t); }

// The sweep's bound of c by t, run to the end.
inline double sweep_bound(const fixture::Curve& c, int t) {
  return sweep_estimate(c.d, c.nc, c.K.data(), t, HUGE_VAL);
}

// One method alone on c by t, in the room the entry gives: the sweep, or the stable method.
inline Result alone(RaisePath method, const fixture::Curve& c, int t) {
  std::vector<double> Q(static_cast<size_t>(raise_room(c.nc, t)) * c.dim);
  std::vector<double> K(static_cast<size_t>(raise_room(static_cast<int>(c.K.size()), t)));
  const int nh = method == RaisePath::Sweep
                     ? elevation_sweep(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, Q.data(),
                                       K.data())
                     : stable_raise(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, Q.data(),
                                    K.data());
  Q.resize(static_cast<size_t>(c.dim) * (nh + 1));
  K.resize(static_cast<size_t>(nh) + c.d + t + 2);
  return {nh, method, Q, K};
}

inline bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// One raise judged: the knots of the raise, the promise, and the stable method's proven
// bound on its path; the error, in units of eps max|P|, is returned.
inline double judged(const fixture::Curve& c, int t, const Result& r) {
  EXPECT_EQ(r.K, raised_knots(c.K, t));
  const double e = distance(c, t, r);
  EXPECT_LE(e, promise(c, t));
  if (r.path == RaisePath::Stable) {
    EXPECT_LE(e, stable_raise_bound(c.d, t));
  }
  return e;
}

using splitmix::Random;

enum class Gaps { Random, ClosePair, Decades, Even };

struct Shape {
  int d;
  int dim;
  int interior;   // distinct interior values
  Gaps gaps;      // spread at random; one pair 1e-6 of the range apart; gaps 1 to 1e-12;
                  // or all gaps equal
  bool multiple;  // interior multiplicities up to d, else simple knots
  bool full = false;  // every interior value d times (a chain of Bezier segments)
};

// The kind of knots a shape gives, as test names print it.
inline std::string kind_of(const Shape& s) {
  const char* const gaps[] = {"random", "close pair", "decades", "even"};
  return std::string(gaps[static_cast<int>(s.gaps)]) +
         (s.full ? ", all d" : s.multiple ? ", 1..d" : ", simple");
}

// A clamped curve over [lo, lo + width] with control points in [-1, 1].
inline fixture::Curve make(Random& r, const Shape& s) {
  const double lo = 4 * r.unit() - 2;
  const double width = 0.5 + 3 * r.unit();
  std::vector<double> values;
  if (s.gaps == Gaps::Decades) {
    double x = 0.0;
    for (int i = 0; i < s.interior; ++i) values.push_back(x += std::pow(10.0, -12 * r.unit()));
    for (double& v : values) v = 0.02 + 0.96 * v / x;
  } else if (s.gaps == Gaps::Even) {
    for (int i = 1; i <= s.interior; ++i)
      values.push_back(static_cast<double>(i) / (s.interior + 1));
  } else {
    for (int i = 0; i < s.interior; ++i) values.push_back(0.02 + 0.96 * r.unit());
    if (s.gaps == Gaps::ClosePair && s.interior >= 2) values[1] = values[0] + 1e-6;
    std::sort(values.begin(), values.end());
  }
  fixture::Curve c{s.d, s.dim, 0, {}, std::vector<double>(s.d + 1, lo)};
  for (double v : values) {
    const int mu = s.full ? s.d : s.multiple ? 1 + r.below(s.d) : 1;
    const double knot = lo + width * v;
    if (knot > c.K.back()) c.K.insert(c.K.end(), mu, knot);
  }
  c.nc = static_cast<int>(c.K.size());
  c.K.insert(c.K.end(), s.d + 1, lo + width);
  c.P.resize(static_cast<size_t>(s.dim) * c.nc);
  for (double& x : c.P) x = 2 * r.unit() - 1;
  return c;
}

// The low-degree family whose sweep results were recorded: degree 1..5, increment 0..3,
// 1..3 coordinates, 1..8 simple interior knots spread at random.
inline fixture::Curve low_degree(Random& r, int* t) {
  const Shape s{1 + r.below(5), 1 + r.below(3), 1 + r.below(8), Gaps::Random, false};
  *t = r.below(4);
  return make(r, s);
}

// A curve on which the sweep removes no knot: every interior value d - 1 or d times (once
// for d = 1), degree 1..kExactBinomialDegree by what keeps the new degree within it, 1..30
// values with gaps of 1e-9 one time in four, else 0.1 to 1.1.
inline fixture::Curve removal_free(Random& rng, int* t) {
  const int d = 1 + rng.below(kExactBinomialDegree);
  *t = rng.below(kExactBinomialDegree - d + 1);
  fixture::Curve c{d, 1 + rng.below(3), 0, {}, std::vector<double>(d + 1, 0.0)};
  double v = 0.0;
  for (int k = 0, values = 1 + rng.below(30); k < values; ++k)
    c.K.insert(c.K.end(), std::max(1, d - 1) + rng.below(d == 1 ? 1 : 2),
               v += rng.below(4) == 0 ? 1e-9 : 0.1 + rng.unit());
  c.nc = static_cast<int>(c.K.size());
  c.K.insert(c.K.end(), d + 1, v + 1.0);
  for (int i = 0; i < c.dim * c.nc; ++i) c.P.push_back(2 * rng.unit() - 1);
  return c;
}

// FNV-1a over the bits of a result.
inline std::uint64_t fingerprint(const std::vector<double>& Q, const std::vector<double>& K) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const std::vector<double>* v : {&Q, &K})
    for (double x : *v) {
      unsigned char bytes[sizeof x];
      std::memcpy(bytes, &x, sizeof x);
      for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ull;
    }
  return h;
}

}  // namespace raise_test
