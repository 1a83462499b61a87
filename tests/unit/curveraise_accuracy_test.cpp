// SPDX-License-Identifier: BSD-3-Clause
// curveraise's accuracy and its choice of method: max |C(u) - C'(u)| <= 32 (d + t) eps
// max|P|, the sweep's bits wherever its running estimate is within a quarter of that, and
// the stable method, within its proven bound, elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kernel/column_matrix.h"
#include "kernel/insert_knots.h"
#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fingerprints.h"
#include "support/fixtures.h"
#include "support/numbers.h"
#include "support/oracle.h"
#include "unit/curveraise_support.h"

using raise_test::distance;
using raise_test::promise;
using raise_test::raise;
using raise_test::raised_knots;
using standin::Service;

namespace {

using fixture::bezier;
using fixture::close_knots;

using CurveraiseAccuracyTest = AllocatorTest;

// The stable method's proven bound is within the promise for every degree pair the entry
// accepts, and grows like it.
TEST(CurveraiseStableBound, WithinThePromiseForEveryAcceptedDegree) {
  for (int d = 1; d < kLogFactorialTable; ++d)
    for (int t = 0; d + t <= kLogFactorialTable; ++t)
      ASSERT_LE(stable_raise_bound(d, t), kStableShare * kPromiseFactor * (d + t))
          << d << " by " << t;
  EXPECT_EQ(stable_raise_bound(3, 0), 0.0);
  EXPECT_EQ(stable_raise_bound(3, 1), 14.0);  // 4 ceil(3/1) + (2 + 1 + 1) / 2
}

// A point value that counts the blends beneath it: blends add one to the deeper of their
// two operands, copies keep it. Run through the kernel's own insertion, it shows how deep
// a refined point is.
struct Depth {
  int blends = 0;
};
Depth operator*(double, Depth x) { return x; }
Depth operator+(Depth a, Depth b) { return {std::max(a.blends, b.blends) + 1}; }

// The premise of the bound: refining a curve whose interior multiplicities are at least mu
// leaves no point more than ceil(q / mu) blends deep, in one pass or in two (a base, refined
// at the values of all classes but one, then at the rest), on random knot vectors with
// close and equal-looking gaps.
TEST(CurveraiseStableBound, RefinedPointsAreAtMostQOverMuBlendsDeep) {
  raise_test::Random rng{11};
  for (int trial = 0; trial < 3000; ++trial) {
    const int q = 1 + rng.below(25);
    const int mu = 1 + rng.below(q);
    const int m = 1 + rng.below(5);
    const int cls = rng.below(m);
    std::vector<double> K(q + 1, 0.0);
    std::vector<double> X[2];  // the values the base is refined at, and the rest
    double v = 0.0;
    const int values = 1 + rng.below(40);
    for (int k = 0; k < values; ++k) {
      v += rng.below(3) == 0 ? 1e-9 : 0.1 + rng.unit();
      K.insert(K.end(), mu + rng.below(q - mu + 1), v);
      X[k % m == cls].push_back(v);
    }
    K.insert(K.end(), q + 1, v + 1);
    const int n = static_cast<int>(K.size()) - q - 1;
    const int bound = (q + mu - 1) / mu;
    std::vector<Depth> base(n);
    std::vector<double> Kb = K;
    if (!X[0].empty()) {
      std::vector<Depth> refined(n + X[0].size());
      Kb.resize(K.size() + X[0].size());
      insert_knots(q, Columns<const Depth>{base.data(), 1}, 1, n - 1, K.data(), X[0].data(),
                   static_cast<int>(X[0].size()), Columns<Depth>{refined.data(), 1}, Kb.data());
      base = refined;
    }
    std::vector<Depth> all(base.size() + X[1].size());
    std::vector<double> Ka(Kb.size() + X[1].size());
    if (!X[1].empty())
      insert_knots(q, Columns<const Depth>{base.data(), 1}, 1, static_cast<int>(base.size()) - 1,
                   Kb.data(), X[1].data(), static_cast<int>(X[1].size()),
                   Columns<Depth>{all.data(), 1}, Ka.data());
    for (const std::vector<Depth>* refined : {&base, &all})
      for (const Depth& x : *refined) ASSERT_LE(x.blends, bound) << "trial " << trial;
  }
}

// The stable method against the oracle on the fixtures, by several increments: the same
// curve and the knots of the raise.
TEST_F(CurveraiseAccuracyTest, StableMethodGivesTheSameCurve) {
  for (const fixture::Curve& c : {fixture::quadratic(), fixture::cubic_2d(), fixture::cubic_3d(),
                                  fixture::cubic_one_knot(), fixture::cubic_full_knot()}) {
    for (int t : {1, 2, 4}) {
      SCOPED_TRACE(::testing::Message() << "degree " << c.d << ", " << c.dim << "-D, by " << t);
      const raise_test::Result r = raise(c, t, true);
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

// The promise, and the stable method's proven bound wherever it gives the result, on random
// clamped curves of every degree up to 97 by 0..10: knots spread at random, with a pair
// 1e-6 of the range apart, or with gaps over 12 decades, simple or of multiplicity up to d;
// and on every row of the close-knot curve. Knots and counts are those of the raise.
TEST_F(CurveraiseAccuracyTest, RandomCurvesStayWithinTheBound) {
  raise_test::Random rng{7};
  const raise_test::Gaps gaps[] = {raise_test::Gaps::Random, raise_test::Gaps::ClosePair,
                                   raise_test::Gaps::Decades};
  int stable = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int d = trial < 120 ? 1 + rng.below(12) : 1 + rng.below(97);
    const int t = rng.below(std::min(10, 100 - d) + 1);
    const raise_test::Shape shape{d, 1 + rng.below(3), 2 + rng.below(8), gaps[trial % 3],
                                  trial % 2 == 0};
    const fixture::Curve c = raise_test::make(rng, shape);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << d << " by " << t);
    const raise_test::Result r = raise(c, t);
    EXPECT_EQ(r.K, raised_knots(c.K, t));
    const double e = distance(c, t, r);
    EXPECT_LE(e, promise(c, t));
    if (r.path == RaisePath::Stable) {
      ++stable;
      EXPECT_LE(e, stable_raise_bound(d, t));
    }
  }
  EXPECT_GT(stable, 250);
  for (int d : {3, 4, 5, 6, 8, 10, 12, 15, 20, 30, 50, 80, 97})
    for (int t : {0, 1, 3}) {
      if (d + t > kLogFactorialTable) continue;
      SCOPED_TRACE(::testing::Message() << "close-knot curve, degree " << d << " by " << t);
      const fixture::Curve c = close_knots(d);
      EXPECT_LE(distance(c, t, raise(c, t)), promise(c, t));
    }
}

// Near the ends of the double range nothing overflows or underflows into the result.
TEST_F(CurveraiseAccuracyTest, ExtremeScalesStayWithinTheBound) {
  for (double scale : {1e308, 1e-300})
    for (const fixture::Curve& base :
         {close_knots(3), close_knots(8), fixture::cubic_2d(), bezier(40)})
      for (int t : {0, 1, 3}) {
        SCOPED_TRACE(::testing::Message() << "degree " << base.d << " by " << t << ", scaled by "
                                          << scale);
        fixture::Curve c = base;
        for (double& x : c.P) x = x / raise_test::largest_entry(base.P) * scale;
        EXPECT_LE(distance(c, t, raise(c, t)), promise(c, t));
      }
}

// The cubic over 0 0 0 0 a 1 1 1 1 raised by 2: the sweep's error bound grows as a nears 0
// (the removal weight is 1/a), and crosses the promise, 160, between the two rows below.
fixture::Curve cubic_with_knot(double a) {
  fixture::Curve c = fixture::cubic_one_knot();
  c.K[4] = a;
  return c;
}
constexpr double kInside = 0.2128;
constexpr double kOutside = 0.2127;

TEST_F(CurveraiseAccuracyTest, TheBoundDecidesAtThePromise) {
  const double promise = kPromiseFactor * 5;
  const fixture::Curve inside = cubic_with_knot(kInside);
  const fixture::Curve outside = cubic_with_knot(kOutside);
  const double e_in = sweep_estimate(3, 5, inside.K.data(), 2, HUGE_VAL);
  const double e_out = sweep_estimate(3, 5, outside.K.data(), 2, HUGE_VAL);
  EXPECT_LE(e_in, promise);
  EXPECT_GT(e_out, promise);
  EXPECT_GT(e_in, 0.999 * promise);  // just inside
  EXPECT_LT(e_out, 1.001 * promise);  // just outside
  // Given a limit, the bound stops at the first value above it.
  EXPECT_GT(sweep_estimate(3, 5, outside.K.data(), 2, 1.0), 1.0);
}

// The sweep alone on c by t, in the room the entry gives.
raise_test::Result sweep_alone(const fixture::Curve& c, int t) {
  std::vector<double> Q(static_cast<size_t>(raise_room(c.nc, t)) * c.dim);
  std::vector<double> K(static_cast<size_t>(raise_room(static_cast<int>(c.K.size()), t)));
  const int nh = elevation_sweep(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, Q.data(), K.data());
  Q.resize(static_cast<size_t>(c.dim) * (nh + 1));
  K.resize(static_cast<size_t>(nh) + c.d + t + 2);
  return {nh, RaisePath::Sweep, Q, K};
}

// The sweep alone raises every accepted curve, its error within its bound wherever the
// bound is small enough for first order to rule (below 1e6: its neglected terms are then
// below 1e-9 of it). The rows put an interior value with two or more copies more than
// the value before it, where the published sweep took a wrong knot (the first is d = 10,
// t = 1, knots 0.25 0.5 0.5 0.5: off by the size of the curve); the random curves, with
// knot gaps from 0.05 to 1 and multiplicities 1..d, put such pairs anywhere.
TEST_F(CurveraiseAccuracyTest, TheSweepStaysWithinItsBound) {
  struct Row {
    int d, t;
    std::vector<int> runs;  // multiplicities of the interior values, spread evenly
  };
  const Row rows[] = {{10, 1, {1, 3}}, {11, 1, {1, 4}}, {13, 2, {1, 1, 3}}, {16, 1, {3, 5}},
                      {16, 3, {1, 5}}, {20, 2, {2, 9, 1, 6}}, {30, 7, {1, 12, 2}}};
  std::vector<fixture::Curve> curves;
  std::vector<int> increments;
  for (const Row& row : rows) {
    fixture::Curve c{row.d, 2, 0, {}, std::vector<double>(row.d + 1, 0.0)};
    for (size_t i = 0; i < row.runs.size(); ++i)
      c.K.insert(c.K.end(), row.runs[i], (i + 1.0) / (row.runs.size() + 1));
    c.nc = static_cast<int>(c.K.size());
    c.K.insert(c.K.end(), row.d + 1, 1.0);
    for (int i = 0; i < 2 * c.nc; ++i) c.P.push_back(std::sin(1.7 * i));
    curves.push_back(c);
    increments.push_back(row.t);
  }
  raise_test::Random rng{2026};
  for (int trial = 0; trial < 400; ++trial) {
    const int d = 2 + rng.below(kExactBinomialDegree - 2);
    const int t = rng.below(kExactBinomialDegree - d + 1);
    fixture::Curve c{d, 1 + rng.below(3), 0, {}, std::vector<double>(d + 1, 0.0)};
    double v = 0.0;
    for (int k = 0, values = 1 + rng.below(12); k < values; ++k)
      c.K.insert(c.K.end(), 1 + rng.below(d), v += 0.05 + rng.unit());
    c.nc = static_cast<int>(c.K.size());
    c.K.insert(c.K.end(), d + 1, v + 1.0);
    for (int i = 0; i < c.dim * c.nc; ++i) c.P.push_back(2 * rng.unit() - 1);
    curves.push_back(c);
    increments.push_back(t);
  }
  int checked = 0;
  for (size_t i = 0; i < curves.size(); ++i) {
    const fixture::Curve& c = curves[i];
    const int t = increments[i];
    SCOPED_TRACE(::testing::Message() << "curve " << i << ": degree " << c.d << " by " << t);
    const double bound = sweep_estimate(c.d, c.nc, c.K.data(), t, HUGE_VAL);
    const raise_test::Result r = sweep_alone(c, t);
    EXPECT_EQ(r.K, raised_knots(c.K, t));
    if (bound > 1e6) continue;
    ++checked;
    EXPECT_LE(distance(c, t, r), bound);
  }
  EXPECT_GT(checked, 100);
}

// Where every interior value stands at least d - 1 times the sweep removes no knot, its
// bound is at most kNoRemovalBound and the worker runs it alone: the same bits, on random
// curves of every degree the sweep takes, with knots of every spacing.
TEST_F(CurveraiseAccuracyTest, WhereTheSweepRemovesNothingItRunsAlone) {
  raise_test::Random rng{31};
  for (int trial = 0; trial < 300; ++trial) {
    const int d = 1 + rng.below(kExactBinomialDegree);
    const int t = rng.below(kExactBinomialDegree - d + 1);
    fixture::Curve c{d, 1 + rng.below(3), 0, {}, std::vector<double>(d + 1, 0.0)};
    double v = 0.0;
    for (int k = 0, values = 1 + rng.below(30); k < values; ++k)
      c.K.insert(c.K.end(), std::max(1, d - 1) + rng.below(d == 1 ? 1 : 2),
                 v += rng.below(4) == 0 ? 1e-9 : 0.1 + rng.unit());
    c.nc = static_cast<int>(c.K.size());
    c.K.insert(c.K.end(), d + 1, v + 1.0);
    for (int i = 0; i < c.dim * c.nc; ++i) c.P.push_back(2 * rng.unit() - 1);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << d << " by " << t);
    EXPECT_LE(sweep_estimate(d, c.nc, c.K.data(), t, HUGE_VAL), kNoRemovalBound(d, t));
    const raise_test::Result r = raise(c, t);
    EXPECT_EQ(r.path, RaisePath::Sweep);
    const raise_test::Result alone = sweep_alone(c, t);
    EXPECT_EQ(std::memcmp(r.Q.data(), alone.Q.data(), r.Q.size() * sizeof(double)), 0);
    EXPECT_EQ(r.K, alone.K);
  }
}

// Which method small inputs take, and that each result is that method's own.
TEST_F(CurveraiseAccuracyTest, InputsTakeTheExpectedPath) {
  fixture::Curve with_nan = fixture::cubic_2d();
  with_nan.P[5] = numbers::kNaN;
  fixture::Curve with_inf = fixture::cubic_2d();
  with_inf.P[5] = numbers::kInf;
  fixture::Curve huge = fixture::cubic_one_knot();
  for (double& x : huge.P) x *= 0x1p1000;  // max|P| = 2^1002: beyond the trusted scale
  const fixture::Curve zero = {3, 2, 5, std::vector<double>(10, 0.0), fixture::cubic_one_knot().K};
  struct Case {
    const char* what;
    fixture::Curve curve;
    int t;
    RaisePath path;
  };
  const Case cases[] = {
      {"the documented cubic", fixture::cubic_one_knot(), 1, RaisePath::Sweep},
      {"the quartic with knot 1/4: its bound, 159.25, within the promise 160",
       fixture::quartic_one_knot(), 1, RaisePath::Sweep},
      {"the cubic with a double knot by 0", fixture::cubic_2d(), 0, RaisePath::Sweep},
      {"all points zero", zero, 2, RaisePath::Sweep},
      {"Bezier segment to degree 37", bezier(20), 17, RaisePath::Sweep},
      {"bound just within the promise", cubic_with_knot(kInside), 2, RaisePath::Sweep},
      {"bound just above the promise", cubic_with_knot(kOutside), 2, RaisePath::Stable},
      {"close knots, cubic by 1", close_knots(3), 1, RaisePath::Stable},
      {"close knots, degree 10 by 0", close_knots(10), 0, RaisePath::Stable},
      {"Bezier segment to degree 38: binomials inexact", bezier(20), 18, RaisePath::Stable},
      {"points beyond 2^1000", huge, 1, RaisePath::Stable},
      {"a NaN point", with_nan, 1, RaisePath::Stable},
      {"an infinite point", with_inf, 2, RaisePath::Stable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const raise_test::Result r = raise(c.curve, c.t);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.K, raised_knots(c.curve.K, c.t));
    // The end points are copies on every path (NaN compared by its bits).
    const size_t dim = static_cast<size_t>(c.curve.dim);
    EXPECT_EQ(std::memcmp(r.Q.data(), c.curve.P.data(), dim * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(r.Q.data() + r.Q.size() - dim, c.curve.P.data() + c.curve.P.size() - dim,
                          dim * sizeof(double)), 0);
    if (c.path == RaisePath::Stable) {
      const raise_test::Result own = raise(c.curve, c.t, true);
      EXPECT_EQ(r.nh, own.nh);
      EXPECT_EQ(std::memcmp(r.Q.data(), own.Q.data(), r.Q.size() * sizeof(double)), 0);
    }
  }
  // By 0 the stable method gives P and K back exactly.
  const fixture::Curve c = close_knots(10);
  const raise_test::Result r = raise(c, 0);
  EXPECT_EQ(r.Q, c.P);
  EXPECT_EQ(r.K, c.K);
}

// Results of the low-degree family, recorded: the 58 curves whose bound the sweep keeps
// within the promise keep the bits the sweep has always given them (curve 4, degree 3 by
// 0, joined them when the bound became rigorous and the limit the whole promise); the
// other 62 are the stable method's.
TEST_F(CurveraiseAccuracyTest, LowDegreeRandomCurvesKeepTheirBits) {
  const std::vector<std::uint64_t> recorded = {
        0x080cf2624598cb9eull, 0x3fc78bcc1be5972cull, 0x68401ed7330b018bull,
        0xc6c9f75387827349ull, 0xdd4949b8049e38a5ull, 0x97c85f8c9a56c117ull,
        0x9aa1fab2c8a18ebeull, 0x5e6f6fb46e05a78eull, 0x63556359b2f6132bull,
        0x285f8506afcd7e1cull, 0x2e4bd69aaab3893aull, 0xee640affef912c63ull,
        0xca522d42d599606aull, 0xee393e192cb17f8eull, 0x26250f085fba7458ull,
        0xe83ca1a91a25abbbull, 0x58b345d29dffa153ull, 0xe2be45a6e8e4e084ull,
        0xf43a23c4689a11f0ull, 0xf5d6d9bdb19fd640ull, 0xcdceb382210fdca4ull,
        0x4cac516e4ace8786ull, 0x939d4fcecc941d7dull, 0x4611ca69836c4f9eull,
        0x31e4092bccb3b4b8ull, 0xcb8dad9989d7039aull, 0x89e508e93fe145f3ull,
        0x505466f1e63c2fd2ull, 0x4fef20ff50ea14ebull, 0xcf409c14f2a2b57bull,
        0xdefd702b1305dc1aull, 0x8885601058c5efa3ull, 0xc97e036e29339164ull,
        0xc85c2224c5c8a72bull, 0xac100bb9dc96d7fdull, 0x3012476df12a2b9aull,
        0xf286d1abb33cda70ull, 0x3fb94e708a773176ull, 0x42b6d87419ab9c66ull,
        0x6b7ebf11c2019ab1ull, 0xdd71b2657f5ea7b4ull, 0x444cf7454015186cull,
        0x3079be9a3a72cd52ull, 0x64ec2298bd2eff15ull, 0x39b59314cb3780e4ull,
        0x3835204a49af773bull, 0x36abdc7474f2fb73ull, 0x4ad511e2dfff45b8ull,
        0x5207a2d722f1b9fcull, 0x39f1df3c754c669cull, 0x7109c0eeba3f27c9ull,
        0xca54c4d04babda7cull, 0x1d51caf06ce06dc9ull, 0xec37e2c44e95dc3cull,
        0x7209931f5e44ddf3ull, 0x9843f8d06d110df3ull, 0xbe6fd8c8b4b1d7daull,
        0x1557ca1413519db5ull, 0x1a0c145e9f5e3ddcull, 0xbd76219f9853b7d6ull,
        0xb056a3b84d299066ull, 0xfe098d3869ed5583ull, 0x06ad786f84de4b4aull,
        0x75e1027fd63f5e8aull, 0x01fc2e43e3f12455ull, 0xaf76448b252b01d9ull,
        0x5b17c1be62c6a304ull, 0xa44d8cecd2d6e00dull, 0xcb5c5382df477909ull,
        0x250584d320e349b7ull, 0xca192f07ddb6b513ull, 0x8ea5a818f939e6b7ull,
        0x86aa252bf839b6d0ull, 0x665c97e39e23a5d5ull, 0x3e2d160185beb9dfull,
        0x9f83cf3083f4633full, 0x0646b2852c915448ull, 0xaa37fba42ec114a6ull,
        0x78ed1a601f2598e6ull, 0x48f0e012a9b409f9ull, 0xdafea9f316352541ull,
        0xc348698ae826b66dull, 0x72897792ce5c59ebull, 0xe45d7ce6d2f9dca8ull,
        0x4591ff4de3139634ull, 0x6924dc0aee038ec8ull, 0xf4ae421258740d37ull,
        0xc0a55aa60d4be083ull, 0x3d006c69e1e57cbbull, 0x227859c4010ea3f9ull,
        0x30845cdb9554c8beull, 0x6169696242e3bc45ull, 0x51fcee617b9e5abeull,
        0x4ce25d35c923ba1bull, 0x1bb9a52146e180fcull, 0xb3a7513fac60c6edull,
        0x52ce1b6dd81ae7aeull, 0x7e8553f765ce4180ull, 0xbc23df7fe9031c66ull,
        0xe8b318c7dedd2364ull, 0xcc180fb52a7f907aull, 0x4becc38d2c8a1c03ull,
        0x37fa1213c5a2b97aull, 0xec9a6226fa074017ull, 0xd8e8c5ffd716a5bdull,
        0x7e2a91bbfdbb3ddfull, 0xb948293610f27cb5ull, 0x9eaf23df85569150ull,
        0xc3c5d31ea8f007ffull, 0xeaa872690b0195acull, 0xb2235013ec55fabfull,
        0x2cd20e8a06871323ull, 0xb7123631fdd50f3eull, 0x41c3e576b0227852ull,
        0xd7df28d7d169807dull, 0x1cd699e7bcf2bf3full, 0x273c3d45be26e038ull,
        0x508ed4bf61a2fa9full, 0x4df6f92cf0f486c5ull, 0xb488755d2a4f6452ull,
  };
  raise_test::Random rng{20261222};
  fingerprints::Now now;
  std::vector<std::string> names;
  int swept = 0;
  for (int i = 0; i < 120; ++i) {
    int t = 0;
    const fixture::Curve c = raise_test::low_degree(rng, &t);
    names.push_back("curve " + std::to_string(i) + ": degree " + std::to_string(c.d) + " by " +
                    std::to_string(t));
    const raise_test::Result r = raise(c, t);
    swept += r.path == RaisePath::Sweep;
    EXPECT_LE(distance(c, t, r), promise(c, t)) << names.back();
    now.push_back(raise_test::fingerprint(r.Q, r.K));
  }
  fingerprints::expect_recorded("low-degree raises", recorded, now,
                                [&names](size_t i) { return names[i]; });
  EXPECT_EQ(swept, 58);
}

// The blocks of each path: taken once per call, released in order.
TEST_F(CurveraiseAccuracyTest, EachPathTakesItsBlocksOnceAndReleasesThemInOrder) {
  using fixture::RaiseMethod;
  struct Case {
    const char* what;
    fixture::Curve curve;
    int t;
    std::vector<size_t> blocks;  // the index of each block's allocation, in release order
  };
  const Case cases[] = {
      {"the sweep alone: a quadratic removes no knot", fixture::quadratic(), 2,
       fixture::raise_blocks(false, RaiseMethod::Sweep)},
      {"the sweep", fixture::cubic_one_knot(), 1,
       fixture::raise_blocks(true, RaiseMethod::Sweep)},
      {"the sweep tried, then the stable method", close_knots(5), 1,
       fixture::raise_blocks(true, RaiseMethod::Stable)},
      {"the sweep tried, then copied", close_knots(10), 0,
       fixture::raise_blocks(true, RaiseMethod::Copy)},
      {"the stable method at once", bezier(20), 18,
       fixture::raise_blocks(false, RaiseMethod::Stable)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standin::clear_record();
    raise(c.curve, c.t);
    std::vector<const void*> taken;
    std::vector<const void*> released;
    for (const auto& e : standin::recorded()) {
      if (e.service == Service::Malloc) taken.push_back(e.subject);
      if (e.service == Service::Free) released.push_back(e.subject);
    }
    ASSERT_EQ(taken.size(), c.blocks.size());
    ASSERT_EQ(released.size(), c.blocks.size());
    for (size_t i = 0; i < c.blocks.size(); ++i) EXPECT_EQ(released[i], taken[c.blocks[i]]) << i;
    EXPECT_EQ(standin::outstanding_blocks(), 0u);
  }
}

}  // namespace
