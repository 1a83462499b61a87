// SPDX-License-Identifier: BSD-3-Clause
// curveraise's accuracy promise, max |C(u) - C'(u)| <= accuracy_promise(d, t) eps max|P|
// (plus the smallest subnormal where points are tiny), and the stable method's proven bound
// wherever it gives the result, judged by the long-double de Boor evaluation: on the
// fixtures, on random curves of few and of hundreds of values, at users' sizes, at the
// highest degree, at the ends of the double range, and on knots closer than the smallest
// normal double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "support/allocator_test.h"
#include "support/fixtures.h"
#include "support/oracle.h"
#include "unit/curveraise_support.h"

using raise_test::alone;
using raise_test::distance;
using raise_test::Gaps;
using raise_test::judged;
using raise_test::promise;
using raise_test::raise;
using raise_test::raised_knots;
using raise_test::same_bits;
using raise_test::Shape;

namespace {

using CurveraiseAccuracy = AllocatorTest;

const double kRealmax = std::numeric_limits<double>::max();

fixture::Curve scaled(fixture::Curve c, double to) {
  const double largest = raise_test::largest_entry(c.P);
  for (double& x : c.P) x = x / largest * to;
  return c;
}

// The stable method alone against the oracle on the fixtures, by several increments: the
// same curve and the knots of the raise.
TEST_F(CurveraiseAccuracy, TheStableMethodGivesTheSameCurveOnTheFixtures) {
  for (const fixture::Curve& c : {fixture::quadratic(), fixture::cubic_2d(), fixture::cubic_3d(),
                                  fixture::cubic_one_knot(), fixture::cubic_full_knot()}) {
    for (int t : {1, 2, 4}) {
      SCOPED_TRACE(::testing::Message() << "degree " << c.d << ", " << c.dim << "-D, by " << t);
      const raise_test::Result r = alone(RaisePath::Stable, c, t);
      EXPECT_EQ(r.K, raised_knots(c.K, t));
      for (int i = 0; i < 40; ++i) {
        const double u = c.K[c.d] + (c.K[c.nc] - c.K[c.d]) * i / 40;
        const std::vector<double> p = oracle::point(c.d, c.P, c.dim, c.nc, c.K, u);
        const std::vector<double> q = oracle::point(c.d + t, r.Q, c.dim, r.nh + 1, r.K, u);
        for (int k = 0; k < c.dim; ++k)
          EXPECT_NEAR(q[k], p[k], 32 * kEpsilon * raise_test::largest_entry(c.P)) << "u = " << u;
      }
    }
  }
}

// Random clamped curves, each family drawn its own way: degree 1..97 (a quarter up to 12)
// by 0..10 and, one time in ten, by more (up to the highest degree, on the fewer values of
// the family's range); interior values spread at random, with a pair 1e-6 of the range
// apart, with gaps over 12 decades or evenly, simple, 1..d times or all d times; 1..3
// coordinates in [-1, 1] or, one time in four, all just above 1 (the curve nearly constant:
// every blend rounds near the largest magnitude).
TEST_F(CurveraiseAccuracy, RandomCurvesStayWithinThePromise) {
  struct Family {
    const char* what;
    std::uint64_t seed;
    int trials;
    int fewest, most;  // distinct interior values
    int stable;        // at least this many take the stable method (the premise)
  };
  const Family families[] = {
      {"2 to 9 values", 7, 300, 2, 9, 200},
      {"100 to 399 values", 2202, 60, 100, 399, 40},
  };
  const Gaps gaps[] = {Gaps::Random, Gaps::ClosePair, Gaps::Decades, Gaps::Even};
  for (const Family& f : families) {
    raise_test::Random rng{f.seed};
    int stable = 0;
    for (int trial = 0; trial < f.trials; ++trial) {
      const int d = rng.below(4) == 0 ? 1 + rng.below(12) : 1 + rng.below(97);
      const bool beyond = rng.below(10) == 0 && d + 10 < kLogFactorialTable;
      const int t = beyond ? 11 + rng.below(kLogFactorialTable - d - 10)
                           : rng.below(std::min(10, kLogFactorialTable - d) + 1);
      const int runs = rng.below(3);  // simple, 1..d, all d
      const int values = beyond ? f.fewest + rng.below(std::max(1, (f.most - f.fewest) / 6))
                                : f.fewest + rng.below(f.most - f.fewest + 1);
      const Shape shape{d, 1 + rng.below(3), values, gaps[rng.below(4)], runs == 1, runs == 2};
      fixture::Curve c = raise_test::make(rng, shape);
      if (rng.below(4) == 0)
        for (double& x : c.P) x = 1 + 0x1p-20 * (x + 1);
      SCOPED_TRACE(::testing::Message() << f.what << ", trial " << trial << ": degree " << d
                                        << " by " << t << ", nc " << c.nc);
      const raise_test::Result r = raise(c, t);
      stable += r.path == RaisePath::Stable;
      judged(c, t, r);
    }
    EXPECT_GT(stable, f.stable) << f.what;
  }
}

// The close-knot curve (sin(1:d+3) on the interior knots 0.65 and 0.655) at every degree
// the host tests take.
TEST_F(CurveraiseAccuracy, TheCloseKnotCurveStaysWithinThePromise) {
  for (int d : {3, 4, 5, 6, 8, 10, 12, 15, 20, 30, 50, 80, 97})
    for (int t : {0, 1, 3}) {
      if (d + t > kLogFactorialTable) continue;
      SCOPED_TRACE(::testing::Message() << "degree " << d << " by " << t);
      const fixture::Curve c = fixture::close_knots(d);
      judged(c, t, raise(c, t));
    }
}

// Rows of the sizes users have, each chosen for what it reaches: chains that reach across
// many neighbours (high degree, simple knots), many classes of values, thousands of values;
// and the highest degree the entry accepts, d + t = kLogFactorialTable, on each side of the
// split between d and t.
TEST_F(CurveraiseAccuracy, CurvesOfUsersSizesStayWithinThePromise) {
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
  const int top = kLogFactorialTable;
  raise_test::Random at_top{2207};
  const struct {
    const char* what;
    fixture::Curve curve;
    int t;
  } highest[] = {
      {"Bezier segment of the highest degree, by 0", fixture::bezier(top), 0},
      {"highest degree, 20 values, by 0",
       raise_test::make(at_top, {top, 2, 20, Gaps::Random, true}), 0},
      {"one below, 20 values, by 1",
       raise_test::make(at_top, {top - 1, 2, 20, Gaps::Random, true}), 1},
      {"half of it by the other half, 30 simple values",
       raise_test::make(at_top, {top / 2, 1, 30, Gaps::Random, false}), top - top / 2},
      {"cubic of 200 values by the rest",
       raise_test::make(at_top, {3, 2, 200, Gaps::Random, true}), top - 3},
  };
  for (const auto& row : highest) {
    SCOPED_TRACE(row.what);
    judged(row.curve, row.t, raise(row.curve, row.t));
  }
}

// Finite points at the top of the double range give finite results on the curve: nothing
// overflows (scaling by powers of two is exact).
TEST_F(CurveraiseAccuracy, LargePointsGiveFiniteResultsOnTheCurve) {
  fixture::Curve quartic{4, 1, 6, std::vector<double>(6, kRealmax),
                         {0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1}};
  fixture::Curve negative = quartic;
  for (double& x : negative.P) x = -x;
  fixture::Curve alternating = fixture::close_knots(8);
  for (size_t i = 0; i < alternating.P.size(); ++i) alternating.P[i] = i % 2 ? kRealmax : -kRealmax;
  raise_test::Random rng{2205};
  fixture::Curve large = raise_test::make(rng, {6, 2, 200, Gaps::Random, true});
  for (double& x : large.P) x = x < 0 ? -kRealmax : kRealmax;
  fixture::Curve mixed = scaled(fixture::cubic_2d(), kRealmax);
  for (size_t i = 0; i < mixed.P.size(); i += 3) mixed.P[i] = -mixed.P[i];
  struct Row {
    std::string what;
    fixture::Curve curve;
    int t;
  };
  std::vector<Row> rows = {
      {"realmax * ones(1, 6), quartic by 1", quartic, 1},
      {"-realmax * ones(1, 6), quartic by 3", negative, 3},
      {"+-realmax alternating, close knots, degree 8 by 2", alternating, 2},
      {"+-realmax, degree 6, 200 values, by 4", large, 4},
      {"realmax * ones(1, 6), quartic by 30", quartic, 30},
      {"the cubic with a double knot near realmax, mixed signs", mixed, 1},
      {"the cubic with a double knot at twice the trusted scale",
       scaled(fixture::cubic_2d(), 2 * kTrustedScale), 1},
  };
  for (const fixture::Curve& base :
       {fixture::close_knots(3), fixture::close_knots(8), fixture::cubic_2d(), fixture::bezier(40)})
    for (int t : {0, 1, 3})
      rows.push_back({"degree " + std::to_string(base.d) + " by " + std::to_string(t) +
                          ", scaled to 1e308", scaled(base, 1e308), t});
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
TEST_F(CurveraiseAccuracy, TinyPointsStayWithinThePromiseAndItsAbsoluteTerm) {
  const fixture::Curve tiny_quadratic{2, 1, 3, {0, 0x1p-1070, 3 * 0x1p-1070}, {0, 0, 0, 1, 1, 1}};
  raise_test::Random rng{2206};
  struct Row {
    std::string what;
    fixture::Curve curve;
    int t;
  };
  std::vector<Row> rows = {
      {"[0 1 3] 2^-1070, by 1", tiny_quadratic, 1},
      {"[0 1 3] 2^-1070, by 7", tiny_quadratic, 7},
      {"cubic of 2^-1060", scaled(fixture::cubic_2d(), 0x1p-1060), 2},
      {"close knots, degree 5, of 2^-1050", scaled(fixture::close_knots(5), 0x1p-1050), 3},
      {"degree 9, 100 values, of 2^-1040",
       scaled(raise_test::make(rng, {9, 2, 100, Gaps::Random, true}), 0x1p-1040), 3},
      {"degree 3, 300 values, of 2^-1030",
       scaled(raise_test::make(rng, {3, 2, 300, Gaps::Even, false}), 0x1p-1030), 4},
      {"the smallest subnormal and 0", scaled(fixture::bezier(3), 0x1p-1074), 2},
      {"the smallest normal, close knots, degree 12", scaled(fixture::close_knots(12), 0x1p-1022),
       5},
  };
  for (const fixture::Curve& base :
       {fixture::close_knots(3), fixture::close_knots(8), fixture::cubic_2d(), fixture::bezier(40)})
    for (int t : {0, 1, 3})
      rows.push_back({"degree " + std::to_string(base.d) + " by " + std::to_string(t) +
                          ", scaled to 1e-300", scaled(base, 1e-300), t});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fixture::Curve& c = row.curve;
    const raise_test::Result r = raise(c, row.t);
    EXPECT_EQ(r.K, raised_knots(c.K, row.t));
    EXPECT_LE(raise_test::largest_gap(c, row.t, r),
              static_cast<long double>(promised_distance(c.d, row.t, raise_test::largest_entry(c.P))));
  }
}

// Knots closer than the smallest normal double (gaps down to 2^-1074, which only knots
// near 0 can have). Every weight either method forms is a ratio of two knot differences,
// and a difference that lands in the subnormal range is exact, so scaling the knots by
// 2^64, which makes every gap normal, changes no weight: each method gives the same bits
// as on the scaled knots, and the curve within the promise.
TEST_F(CurveraiseAccuracy, KnotsCloserThanTheSmallestNormalGiveTheScaledKnotsBits) {
  const double tiny = 0x1p-1074;
  struct Row {
    const char* what;
    fixture::Curve curve;
  };
  auto curve = [](int d, std::vector<double> K) {
    const int nc = static_cast<int>(K.size()) - d - 1;
    fixture::Curve c{d, 2, nc, {}, K};
    for (int i = 0; i < 2 * nc; ++i) c.P.push_back(std::sin(1.0 + i));
    return c;
  };
  const Row rows[] = {
      {"cubic, interior knot 1e-310", curve(3, {0, 0, 0, 0, 1e-310, 1, 1, 1, 1})},
      {"cubic, interior knots 2^-1074 and 2^-1073",
       curve(3, {0, 0, 0, 0, tiny, 2 * tiny, 1, 1, 1, 1})},
      {"quadratic, a double knot 2^-1074", curve(2, {0, 0, 0, tiny, tiny, 1, 1, 1})},
      {"quartic, knots 2^-1074 and 3 * 2^-1074 and a double 0.5",
       curve(4, {0, 0, 0, 0, 0, tiny, 3 * tiny, 0.5, 0.5, 1, 1, 1, 1, 1})},
      {"cubic on a range of three subnormals",
       curve(3, {-2 * tiny, -2 * tiny, -2 * tiny, -2 * tiny, 0, tiny, 2 * tiny, 2 * tiny,
                 2 * tiny, 2 * tiny})},
      {"degree 6 over -2^-1060 .. 2^-1060, gaps of 2^-1074 and wider",
       curve(6, {-0x1p-1060, -0x1p-1060, -0x1p-1060, -0x1p-1060, -0x1p-1060, -0x1p-1060,
                 -0x1p-1060, -tiny, 0, tiny, 5 * tiny, 0x1p-1065, 0x1p-1060, 0x1p-1060,
                 0x1p-1060, 0x1p-1060, 0x1p-1060, 0x1p-1060, 0x1p-1060})},
  };
  for (const Row& row : rows)
    for (int t : {1, 2, 4}) {
      SCOPED_TRACE(::testing::Message() << row.what << ", by " << t);
      const fixture::Curve& c = row.curve;
      fixture::Curve wide = c;
      for (double& k : wide.K) k = std::ldexp(k, 64);
      for (RaisePath method : {RaisePath::Sweep, RaisePath::Stable}) {
        const raise_test::Result close = alone(method, c, t);
        const raise_test::Result apart = alone(method, wide, t);
        EXPECT_TRUE(same_bits(close.Q, apart.Q)) << "method " << static_cast<int>(method);
      }
      const raise_test::Result r = raise(c, t);
      const raise_test::Result apart = raise(wide, t);
      EXPECT_EQ(r.path, apart.path);
      EXPECT_TRUE(same_bits(r.Q, apart.Q));
      judged(c, t, r);
    }
}

}  // namespace
