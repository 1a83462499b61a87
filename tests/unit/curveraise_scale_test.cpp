// SPDX-License-Identifier: BSD-3-Clause
// curveraise at the sizes users have: curves of hundreds to thousands of distinct interior
// values, multiplicities 1..d, degrees up to 97 raised by up to 10 and beyond, judged by the
// long-double de Boor evaluation; the sweep's error bound (sweep_estimate) against its
// measured error wherever the bound is within the promise; and the method's choice on both
// sides of each of its thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fingerprints.h"
#include "support/fixtures.h"
#include "unit/curveraise_support.h"

using raise_test::distance;
using raise_test::Gaps;
using raise_test::promise;
using raise_test::raise;
using raise_test::raised_knots;
using raise_test::Shape;

namespace {

using CurveraiseScaleTest = AllocatorTest;

const double kRealmax = std::numeric_limits<double>::max();
const double kSmallest = std::numeric_limits<double>::denorm_min();

// The promise in units of eps max|P|: raise_path takes the sweep where its bound is within.
double promise_units(int d, int t) { return kPromiseFactor * (d + t); }

double sweep_bound(const fixture::Curve& c, int t) {
  return sweep_estimate(c.d, c.nc, c.K.data(), t, HUGE_VAL);
}

const char* gaps_name(Gaps g) {
  switch (g) {
    case Gaps::Random: return "random";
    case Gaps::ClosePair: return "close pair";
    case Gaps::Decades: return "decades";
    case Gaps::Even: return "even";
  }
  return "?";
}

std::string kind_of(const Shape& s) {
  return std::string(gaps_name(s.gaps)) + (s.full ? ", all d" : s.multiple ? ", 1..d" : ", simple");
}

// With CURVERAISE_MEASURE=k in the environment, the property tests run k times their
// trials and print the worst errors they measured: the figures a claim of measured
// accuracy can rest on, with the range they were measured on.
int measure_runs() {
  const char* value = std::getenv("CURVERAISE_MEASURE");
  return value ? std::max(0, std::atoi(value)) : 0;
}
const int kRuns = std::max(1, measure_runs());

// The worst error measured per path, knot kind and range of d and t, in units of eps
// max|P|.
class Worst {
 public:
  void note(RaisePath path, const std::string& kind, int d, int t, double e) {
    double& w = worst_[{path == RaisePath::Sweep, kind, degrees_.of(d), increments_.of(t)}];
    w = std::max(w, e);
  }
  void print(const char* title) const {
    if (measure_runs() == 0) return;
    std::printf("%s: worst measured |C - C'| / (eps max|P|)\n", title);
    std::printf("  %-6s %-32s %-7s %-7s %s\n", "path", "knots", "d", "t", "worst");
    for (const auto& [key, w] : worst_) {
      const auto& [sweep, kind, d, t] = key;
      std::printf("  %-6s %-32s %-7s %-7s %.3g\n", sweep ? "sweep" : "stable", kind.c_str(),
                  degrees_.name(d).c_str(), increments_.name(t).c_str(), w);
    }
  }

 private:
  // Ranges [edges[b], edges[b + 1]) of d or t.
  struct Bands {
    std::vector<int> edges;
    int of(int x) const {
      int b = 0;
      while (b + 2 < static_cast<int>(edges.size()) && x >= edges[b + 1]) ++b;
      return b;
    }
    std::string name(int b) const {
      const int lo = edges[b];
      const int hi = edges[b + 1] - 1;
      return lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
    }
  };
  const Bands degrees_{{1, 4, 8, 16, 38, kLogFactorialTable + 1}};
  const Bands increments_{{0, 1, 3, 11, kLogFactorialTable + 1}};
  std::map<std::tuple<bool, std::string, int, int>, double> worst_;
};

// One raise judged: the knots of the raise, the promise, the proven bound on the stable
// path; the error, in units of eps max|P|, is returned.
double judged(const fixture::Curve& c, int t, const raise_test::Result& r) {
  EXPECT_EQ(r.K, raised_knots(c.K, t));
  const double e = distance(c, t, r);
  EXPECT_LE(e, promise(c, t));
  if (r.path == RaisePath::Stable) {
    EXPECT_LE(e, stable_raise_bound(c.d, t));
  }
  return e;
}

// The points that one method gives alone (the sweep, or the stable method) on c by t.
std::vector<double> points_of(RaisePath method, const fixture::Curve& c, int t) {
  std::vector<double> Q(static_cast<size_t>(raise_room(c.nc, t)) * c.dim);
  std::vector<double> K(static_cast<size_t>(raise_room(static_cast<int>(c.K.size()), t)));
  const int nh = method == RaisePath::Sweep
                     ? elevation_sweep(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, Q.data(),
                                       K.data())
                     : stable_raise(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, Q.data(),
                                    K.data());
  Q.resize(static_cast<size_t>(c.dim) * (nh + 1));
  return Q;
}

// The result holds the bits of the method its path names, run alone, and not those of the
// other (the premise that makes the comparison tell them apart). The stable method's own
// are compared only where scaling by a power of two changes no bit.
void expect_own_bits(const fixture::Curve& c, int t, const raise_test::Result& r) {
  const RaisePath other = r.path == RaisePath::Sweep ? RaisePath::Stable : RaisePath::Sweep;
  EXPECT_EQ(r.Q, points_of(r.path, c, t));
  EXPECT_NE(r.Q, points_of(other, c, t)) << "the premise: the two methods differ in bits";
}

// ---- The promise at users' sizes -------------------------------------------------------

// Rows of the sizes users have, each chosen for what it reaches: chains that reach across
// many neighbours (high degree, simple knots), many classes of values, thousands of values.
TEST_F(CurveraiseScaleTest, CurvesOfUsersSizesStayOnTheCurve) {
  struct Row {
    const char* what;
    Shape shape;
    int t;
  };
  const Row rows[] = {
      {"quintic, 60 simple interior values", {5, 2, 60, Gaps::Random, false}, 1},
      {"quintic, 300 simple interior values", {5, 3, 300, Gaps::Random, false}, 2},
      {"quintic, 400 values of multiplicity 1..5", {5, 2, 400, Gaps::Random, true}, 3},
      {"cubic, 3000 simple values", {3, 3, 3000, Gaps::Random, false}, 1},
      {"cubic, 2000 values 1..3 times, gaps over 12 decades", {3, 2, 2000, Gaps::Decades, true}, 2},
      {"quadratic, 3000 even values", {2, 2, 3000, Gaps::Even, false}, 3},
      {"degree 8, 1000 simple values", {8, 1, 1000, Gaps::Random, false}, 4},
      {"degree 12, 500 values, one close pair", {12, 2, 500, Gaps::ClosePair, true}, 2},
      {"degree 30, 200 simple values", {30, 3, 200, Gaps::Random, false}, 3},
      {"degree 60, 150 simple even values", {60, 2, 150, Gaps::Even, false}, 2},
      {"degree 97, 120 simple values", {97, 1, 120, Gaps::Random, false}, 3},
      {"degree 97, 100 values of multiplicity 1..97", {97, 2, 100, Gaps::Random, true}, 1},
      {"degree 40, 100 values of multiplicity 40", {40, 2, 100, Gaps::Random, false, true}, 4},
      {"degree 20, 150 simple values, by 25", {20, 1, 150, Gaps::Random, false}, 25},
  };
  raise_test::Random rng{2201};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fixture::Curve c = raise_test::make(rng, row.shape);
    judged(c, row.t, raise(c, row.t));
  }
}

// The promise, and the proven bound on the stable path, on random curves of 100..400
// distinct interior values, every kind of gaps and multiplicity, degree 1..97 by 0..10 and
// a tenth by more than 10 (up to the highest degree, on fewer values), with points in
// [-1, 1] or, for a quarter, all just above 1 (the curve nearly constant: every blend
// rounds near the largest magnitude).
TEST_F(CurveraiseScaleTest, RandomCurvesOfHundredsOfValuesStayWithinTheBound) {
  raise_test::Random rng{2202};
  const Gaps gaps[] = {Gaps::Random, Gaps::ClosePair, Gaps::Decades, Gaps::Even};
  Worst worst;
  int stable = 0;
  for (int trial = 0; trial < 60 * kRuns; ++trial) {
    const int d = rng.below(4) == 0 ? 1 + rng.below(8) : 1 + rng.below(97);
    const bool beyond = rng.below(10) == 0 && d + 10 < kLogFactorialTable;
    const int t = beyond ? 11 + rng.below(kLogFactorialTable - d - 10)
                         : rng.below(std::min(10, kLogFactorialTable - d) + 1);
    const int runs = rng.below(3);  // simple, 1..d, all d
    Shape shape{d, 1 + rng.below(3), beyond ? 100 + rng.below(50) : 100 + rng.below(300),
                gaps[rng.below(4)], runs == 1, runs == 2};
    fixture::Curve c = raise_test::make(rng, shape);
    const bool near_one = rng.below(4) == 0;
    if (near_one)
      for (double& x : c.P) x = 1 + 0x1p-20 * (x + 1);
    const std::string kind = kind_of(shape) + (near_one ? ", P near 1" : "");
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << d << " by " << t
                                      << ", " << kind << ", nc " << c.nc);
    const raise_test::Result r = raise(c, t);
    stable += r.path == RaisePath::Stable;
    worst.note(r.path, kind, d, t, judged(c, t, r));
  }
  EXPECT_GT(stable, 40 * kRuns);
  worst.print("random curves of 100..400 interior values");
}

// ---- The certificate -------------------------------------------------------------------

// Wherever the sweep's bound is within the promise (raise_path gives the sweep), its
// measured error is at most the bound: on random curves of the families whose bound is
// within the promise at users' sizes (low degrees, even gaps, chains of Bezier segments,
// few knots at moderate degree), with points in [-1, 1] or, for a quarter, just above 1.
TEST_F(CurveraiseScaleTest, CertifiedSweepStaysWithinItsBound) {
  raise_test::Random rng{2203};
  const Gaps gaps[] = {Gaps::Random, Gaps::Even, Gaps::Decades, Gaps::ClosePair};
  Worst worst;
  int certified = 0;
  double share = 0.0;  // the largest measured error as a share of the bound
  for (int trial = 0; trial < 400 * kRuns; ++trial) {
    const int family = trial % 4;
    Shape shape{1, 1 + rng.below(3), 0, gaps[trial / 4 % 4], false};
    int t = 1 + rng.below(6);
    switch (family) {
      case 0:  // low degrees, hundreds of values
        shape.d = 1 + rng.below(5);
        shape.interior = 100 + rng.below(400);
        shape.multiple = rng.below(2) == 0;
        break;
      case 1:  // low degrees, thousands of even values
        shape.d = 1 + rng.below(4);
        shape.interior = 1000 + rng.below(2000);
        shape.gaps = Gaps::Even;
        break;
      case 2:  // Bezier segments joined, up to the sweep's highest degree
        shape.d = 2 + rng.below(25);
        shape.interior = 20 + rng.below(100);
        shape.full = true;
        t = 1 + rng.below(std::min(10, kExactBinomialDegree - shape.d));
        break;
      default:  // few values, any multiplicity, up to the sweep's highest degree
        shape.d = 1 + rng.below(20);
        shape.interior = 1 + rng.below(10);
        shape.multiple = true;
        t = rng.below(std::min(10, kExactBinomialDegree - shape.d) + 1);
    }
    fixture::Curve c = raise_test::make(rng, shape);
    const bool near_one = rng.below(4) == 0;
    if (near_one)
      for (double& x : c.P) x = 1 + 0x1p-20 * (x + 1);
    const std::string kind = kind_of(shape) + (near_one ? ", P near 1" : "");
    if (raise_path(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t) != RaisePath::Sweep) continue;
    ++certified;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << c.d << " by " << t
                                      << ", " << kind << ", nc " << c.nc);
    const raise_test::Result r = raise(c, t);
    ASSERT_EQ(r.path, RaisePath::Sweep);
    const double e = judged(c, t, r);
    const double bound = sweep_bound(c, t);
    EXPECT_LE(e, bound);
    share = std::max(share, e / bound);
    worst.note(r.path, kind, c.d, t, e);
  }
  EXPECT_GT(certified, 200 * kRuns);
  worst.print("certified sweeps");
  if (measure_runs() > 0) std::printf("  largest measured error / bound: %.3g\n", share);
}

// Knot vectors whose sweep bound lies in the upper half of the promise, each with many
// point sets: random points of +-1, and from the worst of them a greedy search that flips
// one sign at a time while the measured error grows. The sweep's error stays within its
// bound for all of them.
TEST_F(CurveraiseScaleTest, AdversarialPointsStayWithinTheBound) {
  raise_test::Random rng{2204};
  int vectors = 0;
  double share = 0.0;
  for (int trial = 0; vectors < 24 * kRuns && trial < 20000 * kRuns; ++trial) {
    const Shape shape{2 + rng.below(9), 1, 1 + rng.below(8),
                      trial % 2 ? Gaps::Random : Gaps::ClosePair, true};
    const int t = rng.below(std::min(6, kExactBinomialDegree - shape.d) + 1);
    fixture::Curve c = raise_test::make(rng, shape);
    const double bound = sweep_bound(c, t);
    if (!(bound > 0.5 * promise_units(c.d, t) && bound <= promise_units(c.d, t))) continue;
    ++vectors;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << c.d << " by " << t
                                      << ", nc " << c.nc << ", bound " << bound);
    auto error_of = [&](const std::vector<double>& P) {
      c.P = P;
      const raise_test::Result r = raise(c, t);
      EXPECT_EQ(r.path, RaisePath::Sweep);
      return distance(c, t, r);
    };
    std::vector<double> best;
    double most = -1.0;
    for (int set = 0; set < 60; ++set) {
      std::vector<double> P(c.P.size());
      for (double& x : P) x = rng.below(2) ? 1.0 : -1.0;
      const double e = error_of(P);
      EXPECT_LE(e, bound);
      if (e > most) {
        most = e;
        best = P;
      }
    }
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < best.size(); ++i) {
        best[i] = -best[i];
        const double e = error_of(best);
        EXPECT_LE(e, bound) << "sign " << i << " flipped";
        if (e > most)
          most = e;
        else
          best[i] = -best[i];  // flipped back
      }
    share = std::max(share, most / bound);
  }
  EXPECT_EQ(vectors, 24 * kRuns);
  if (measure_runs() > 0)
    std::printf("adversarial points: largest measured error / bound %.3g\n", share);
}

// ---- The bound and the method's choice at their thresholds ------------------------------

// The first knot vector of a fixed family whose bound meets a condition: degree d of the
// given parity by t (d + t within the sweep's reach, d and t up to 12 and 8), interior
// values a / 32 and b / 32 (a <= b; one value when equal) with ma and mb copies, in that
// order of the loops. Searched rather than recorded, so that the rows follow the bound.
struct Found {
  fixture::Curve curve;
  int t;
};
template <class Condition>
std::optional<Found> first_in_family(int parity, Condition condition) {
  for (int d = 2 - parity; d <= 12; d += 2)
    for (int t = 1; t <= std::min(8, kExactBinomialDegree - d); ++t)
      for (int a = 1; a < 32; ++a)
        for (int b = a; b < 32; ++b)
          for (int ma = 1; ma <= d; ++ma)
            for (int mb = 1; mb <= (b == a ? 1 : d); ++mb) {
              fixture::Curve c{d, 2, 0, {}, std::vector<double>(d + 1, 0.0)};
              c.K.insert(c.K.end(), ma, a / 32.0);
              if (b > a) c.K.insert(c.K.end(), mb, b / 32.0);
              c.nc = static_cast<int>(c.K.size());
              c.K.insert(c.K.end(), d + 1, 1.0);
              if (!condition(sweep_bound(c, t), promise_units(d, t))) continue;
              for (int i = 0; i < 2 * c.nc; ++i) c.P.push_back(std::sin(1.0 + i));
              return Found{c, t};
            }
  return std::nullopt;
}

// At odd and at even degree: a knot vector whose bound is exactly the promise takes the
// sweep, one whose bound is above it by at most half a unit the stable method.
TEST_F(CurveraiseScaleTest, TheBoundDecidesAtThePromiseOnBothSides) {
  auto at = [](double e, double promise) { return e == promise; };
  auto above = [](double e, double promise) { return e > promise && e <= promise + 0.5; };
  for (int parity : {1, 0})
    for (bool exactly : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (parity ? "odd" : "even") << " degree, bound "
                                        << (exactly ? "at" : "just above") << " the promise");
      const std::optional<Found> found =
          exactly ? first_in_family(parity, at) : first_in_family(parity, above);
      ASSERT_TRUE(found.has_value()) << "the family holds no such knot vector";
      const fixture::Curve& c = found->curve;
      const int t = found->t;
      SCOPED_TRACE(::testing::Message() << "degree " << c.d << " by " << t << ", bound "
                                        << sweep_bound(c, t));
      // Given the promise as its limit, the bound runs to the end where it is within it.
      const double q = promise_units(c.d, t);
      EXPECT_EQ(sweep_estimate(c.d, c.nc, c.K.data(), t, q) <= q, exactly);
      const raise_test::Result r = raise(c, t);
      EXPECT_EQ(r.path, exactly ? RaisePath::Sweep : RaisePath::Stable);
      expect_own_bits(c, t, r);
      judged(c, t, r);
    }
}

// Given a limit, the bound stops at the pass that first goes above it: on a cubic whose
// knots close in twice, a little early and much more at the end, the limited bound lies
// above the limit and far below the whole bound.
TEST(CurveraiseSweepBound, ALimitedBoundStopsAfterItPassesTheLimit) {
  fixture::Curve c{3, 1, 0, {}, {0, 0, 0, 0, 0.1, 0.12, 0.3, 0.5, 0.7, 0.9, 0.9000001}};
  c.K.insert(c.K.end(), 4, 1.0);
  c.nc = static_cast<int>(c.K.size()) - 4;
  const double whole = sweep_bound(c, 2);
  // The bound of the first knots alone, where only the early pair has closed in.
  const fixture::Curve early{3, 1, 4, {}, {0, 0, 0, 0, 0.1, 0.12, 0.3, 0.3, 0.3, 0.3}};
  const double first = sweep_bound(early, 2);
  ASSERT_GT(whole, 1e3 * first);  // the premise: the bound grows late
  const double limit = first / 2;
  const double stopped = sweep_estimate(c.d, c.nc, c.K.data(), 2, limit);
  EXPECT_GT(stopped, limit);
  EXPECT_LT(stopped, 1e-3 * whole);
}

// The proven bound, sum over j = 1..t of 4 ceil((d + j - 1) / j) + (3 + floor((d + j - 2) /
// (j + 1))) / 2, as written out here for every accepted degree pair, and by hand where a
// ceiling and a floor differ.
TEST(CurveraiseStableBound, FollowsItsFormula) {
  auto formula = [](int d, int t) {
    double sum = 0.0;
    for (int j = 1; j <= t; ++j)
      sum += 4 * std::ceil(static_cast<double>(d + j - 1) / j) +
             (3 + std::floor(static_cast<double>(d + j - 2) / (j + 1))) / 2;
    return sum;
  };
  for (int d = 1; d <= kLogFactorialTable; ++d)
    for (int t = 0; d + t <= kLogFactorialTable; ++t)
      ASSERT_EQ(stable_raise_bound(d, t), formula(d, t)) << d << " by " << t;
  // Degree 4 by 2: 4 * 4 + (3 + 1) / 2, then 4 * ceil(5 / 2) + (3 + floor(4 / 3)) / 2.
  EXPECT_EQ(stable_raise_bound(4, 2), 18.0 + 14.0);
  // Degree 2 by 3: 4 * 2 + 3 / 2, 4 * ceil(3 / 2) + 3 / 2, 4 * ceil(4 / 3) + 3 / 2.
  EXPECT_EQ(stable_raise_bound(2, 3), 9.5 + 9.5 + 9.5);
}

// A curve whose sweep bound is within the promise (the cubic with a double knot, by 1), its
// points scaled so that their largest magnitude is m, with the sign of each point's entries
// given.
fixture::Curve cubic_scaled(double m, double sign) {
  fixture::Curve c = fixture::cubic_2d();
  const double largest = raise_test::largest_entry(c.P);
  for (double& x : c.P) x = sign * x / largest * m;
  return c;
}

// max|P| at the trusted scale and its neighbours, of either sign: the sweep up to it, the
// stable method beyond; the largest entry is the largest magnitude, whatever its sign.
TEST_F(CurveraiseScaleTest, TheTrustedScaleDecidesOnBothSides) {
  const double below = std::nextafter(kTrustedScale, 0.0);
  const double above = std::nextafter(kTrustedScale, HUGE_VAL);
  fixture::Curve mixed = cubic_scaled(kRealmax, 1.0);
  for (size_t i = 0; i < mixed.P.size(); i += 3) mixed.P[i] = -mixed.P[i];
  struct Row {
    const char* what;
    fixture::Curve curve;
    RaisePath path;
  };
  const Row rows[] = {
      {"just below", cubic_scaled(below, 1.0), RaisePath::Sweep},
      {"at it", cubic_scaled(kTrustedScale, 1.0), RaisePath::Sweep},
      {"just above", cubic_scaled(above, 1.0), RaisePath::Stable},
      {"negative, at it", cubic_scaled(kTrustedScale, -1.0), RaisePath::Sweep},
      {"negative, just above", cubic_scaled(above, -1.0), RaisePath::Stable},
      {"twice it", cubic_scaled(2 * kTrustedScale, 1.0), RaisePath::Stable},
      {"negative, near -realmax", cubic_scaled(kRealmax, -1.0), RaisePath::Stable},
      {"mixed signs near realmax", mixed, RaisePath::Stable},
  };
  ASSERT_EQ(raise(fixture::cubic_2d(), 1).path, RaisePath::Sweep);  // the premise
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fixture::Curve& c = row.curve;
    EXPECT_EQ(raise_path(c.d, c.P.data(), c.dim, c.nc, c.K.data(), 1), row.path);
  }
  // Each result is its method's own (the stable method's as it gives them at up to twice
  // the trusted scale, where the scaling changes no bit) and on the curve: up to the
  // trusted scale the sweep overflows nowhere.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const raise_test::Result r = raise(row.curve, 1);
    EXPECT_EQ(r.path, row.path);
    if (raise_test::largest_entry(row.curve.P) <= 2 * kTrustedScale)
      expect_own_bits(row.curve, 1, r);
    EXPECT_TRUE(std::all_of(r.Q.begin(), r.Q.end(), [](double x) { return std::isfinite(x); }));
    judged(row.curve, 1, r);
  }
}

// Finite points give finite results on the curve at the ends of the double range too:
// scaling by powers of two is exact. (Points at realmax overflow a blend of the stable
// method today.)
TEST_F(CurveraiseScaleTest, PointsNearRealmaxGiveFiniteResultsOnTheCurve) {
  fixture::Curve quartic{4, 1, 6, std::vector<double>(6, kRealmax),
                         {0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1}};
  fixture::Curve negative = quartic;
  for (double& x : negative.P) x = -x;
  fixture::Curve alternating = fixture::close_knots(8);
  for (size_t i = 0; i < alternating.P.size(); ++i) alternating.P[i] = i % 2 ? kRealmax : -kRealmax;
  raise_test::Random rng{2205};
  fixture::Curve large = raise_test::make(rng, {6, 2, 200, Gaps::Random, true});
  for (double& x : large.P) x = x < 0 ? -kRealmax : kRealmax;
  struct Row {
    const char* what;
    fixture::Curve curve;
    int t;
  };
  const Row rows[] = {
      {"realmax * ones(1, 6), quartic by 1", quartic, 1},
      {"-realmax * ones(1, 6), quartic by 3", negative, 3},
      {"+-realmax alternating, close knots, degree 8 by 2", alternating, 2},
      {"+-realmax, degree 6, 200 values, by 4", large, 4},
      {"realmax * ones(1, 6), quartic by 30", quartic, 30},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const raise_test::Result r = raise(row.curve, row.t);
    EXPECT_TRUE(std::all_of(r.Q.begin(), r.Q.end(), [](double x) { return std::isfinite(x); }));
    judged(row.curve, row.t, r);
  }
}

// Points of subnormal size, or small enough for their blends to reach the subnormal range:
// no double result meets a bound relative to max|P| alone (a result rounded into the
// subnormal range is up to half the smallest subnormal off), and the promise's absolute
// term, kSubnormalTerm, covers that rounding. On both methods.
TEST_F(CurveraiseScaleTest, SubnormalPointsStayWithinThePromiseAndItsAbsoluteTerm) {
  auto scaled = [](fixture::Curve c, double to) {
    const double largest = raise_test::largest_entry(c.P);
    for (double& x : c.P) x = x / largest * to;
    return c;
  };
  const fixture::Curve tiny_quadratic{2, 1, 3, {0, 0x1p-1070, 3 * 0x1p-1070}, {0, 0, 0, 1, 1, 1}};
  raise_test::Random rng{2206};
  struct Row {
    const char* what;
    fixture::Curve curve;
    int t;
    RaisePath path;
  };
  const Row rows[] = {
      {"[0 1 3] 2^-1070, by 1", tiny_quadratic, 1, RaisePath::Sweep},
      {"[0 1 3] 2^-1070, by 7", tiny_quadratic, 7, RaisePath::Sweep},
      {"cubic of 2^-1060", scaled(fixture::cubic_2d(), 0x1p-1060), 2, RaisePath::Sweep},
      {"close knots, degree 5, of 2^-1050", scaled(fixture::close_knots(5), 0x1p-1050), 3,
       RaisePath::Stable},
      {"degree 9, 100 values, of 2^-1040",
       scaled(raise_test::make(rng, {9, 2, 100, Gaps::Random, true}), 0x1p-1040), 3,
       RaisePath::Stable},
      {"degree 3, 300 values, of 2^-1030",
       scaled(raise_test::make(rng, {3, 2, 300, Gaps::Even, false}), 0x1p-1030), 4,
       RaisePath::Sweep},
      {"the smallest subnormal and 0", scaled(fixture::bezier(3), kSmallest), 2, RaisePath::Sweep},
      {"the smallest normal, close knots, degree 12", scaled(fixture::close_knots(12), 0x1p-1022),
       5, RaisePath::Stable},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fixture::Curve& c = row.curve;
    const raise_test::Result r = raise(c, row.t);
    EXPECT_EQ(r.path, row.path);
    EXPECT_EQ(r.K, raised_knots(c.K, row.t));
    const double relative = promise(c, row.t) * kEpsilon * raise_test::largest_entry(c.P);
    EXPECT_LE(raise_test::largest_gap(c, row.t, r),
              static_cast<long double>(relative) + kSubnormalTerm);
  }
}

// The highest degree the entry accepts, d + t = kLogFactorialTable, on each side of the
// split between d and t.
TEST_F(CurveraiseScaleTest, TheHighestDegreeKeepsTheCurve) {
  raise_test::Random rng{2207};
  const int top = kLogFactorialTable;
  struct Row {
    const char* what;
    fixture::Curve curve;
    int t;
  };
  const Row rows[] = {
      {"Bezier segment of the highest degree, by 0", fixture::bezier(top), 0},
      {"highest degree, 20 values, by 0",
       raise_test::make(rng, {top, 2, 20, Gaps::Random, true}), 0},
      {"one below, 20 values, by 1", raise_test::make(rng, {top - 1, 2, 20, Gaps::Random, true}),
       1},
      {"half of it by the other half, 30 simple values",
       raise_test::make(rng, {top / 2, 1, 30, Gaps::Random, false}), top - top / 2},
      {"cubic of 200 values by the rest", raise_test::make(rng, {3, 2, 200, Gaps::Random, true}),
       top - 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    judged(row.curve, row.t, raise(row.curve, row.t));
  }
}

// ---- Bits -------------------------------------------------------------------------------

// The stable method's results on large curves, recorded: simple knots at high degrees, where
// the cost estimate sorts the values into many classes (up to 8 on these), and mixed
// multiplicities, where it takes few. Any change of the classes chosen, the order of a
// window's terms or of a blend shows here.
TEST_F(CurveraiseScaleTest, LargeStableRaisesKeepTheirBits) {
  const std::vector<std::uint64_t> recorded = {
      0x1511ffd8fd925f12ull, 0x6b4954c417d0b270ull, 0x1e77e46840a328a8ull,
      0x2322e56c1023f96aull, 0x627cf8b65c07183bull, 0x3a22b91713bdcd73ull,
      0x6de62a54b638fe22ull, 0xcd2c02d7ce97e2f8ull, 0x83ccf93996c566bcull,
      0x8ad42d09a6cf857dull,
  };
  raise_test::Random rng{2208};
  struct Row {
    Shape shape;
    int t;
  };
  const Row rows[] = {
      {{20, 2, 120, Gaps::Random, false}, 2}, {{30, 1, 100, Gaps::Even, false}, 3},
      {{50, 3, 80, Gaps::Random, false}, 1},  {{70, 2, 60, Gaps::Decades, false}, 2},
      {{97, 1, 50, Gaps::Random, false}, 3},  {{97, 2, 40, Gaps::ClosePair, false}, 1},
      {{12, 3, 300, Gaps::Random, false}, 4}, {{40, 2, 60, Gaps::Random, true}, 2},
      {{8, 2, 400, Gaps::Random, true}, 5},   {{60, 1, 90, Gaps::Even, false}, 6},
  };
  fingerprints::Now now;
  std::vector<std::string> names;
  for (const Row& row : rows) {
    const fixture::Curve c = raise_test::make(rng, row.shape);
    names.push_back("degree " + std::to_string(c.d) + " by " + std::to_string(row.t) + ", " +
                    kind_of(row.shape) + ", nc " + std::to_string(c.nc));
    const raise_test::Result r = raise(c, row.t, true);
    EXPECT_LE(distance(c, row.t, r), stable_raise_bound(c.d, row.t)) << names.back();
    now.push_back(raise_test::fingerprint(r.Q, r.K));
  }
  fingerprints::expect_recorded("large stable raises", recorded, now,
                                [&names](size_t i) { return names[i]; });
}

}  // namespace
