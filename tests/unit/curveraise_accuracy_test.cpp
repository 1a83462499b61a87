// SPDX-License-Identifier: BSD-3-Clause
// curveraise's accuracy promise and the choice between the sweep and the convex method:
// max |C(u) - C'(u)| <= 32 (d + t) eps max|P|, the sweep's bits wherever it is within a
// quarter of that, and the convex method's result elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/knot_insertion.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fixtures.h"
#include "support/oracle.h"
#include "unit/curveraise_random_curves.h"

using standin::Service;

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

struct Result {
  int nh;
  RaisePath path;
  std::vector<double> Q;  // dim x (nh + 1)
  std::vector<double> K;  // nh + d + t + 2
};

// Raises c by t in exactly the room the entry gives, filled with the unwritten marker:
// nothing may be written past the result the worker reports.
Result raise(const fixture::Curve& c, int t) {
  std::vector<double> Q(static_cast<size_t>(c.dim) * c.nc * (t + 1), standin::unwritten_marker());
  std::vector<double> K(c.K.size() * (t + 1), standin::unwritten_marker());
  Result r{-1, RaisePath::Convex, {}, {}};
  raise_degree_traced(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, &r.nh, Q.data(), K.data(),
                      &r.path);
  const size_t points = static_cast<size_t>(c.dim) * (r.nh + 1);
  const size_t knots = static_cast<size_t>(r.nh) + c.d + t + 2;
  EXPECT_TRUE(std::all_of(Q.begin() + points, Q.end(), standin::unwritten));
  EXPECT_TRUE(std::all_of(K.begin() + knots, K.end(), standin::unwritten));
  Q.resize(points);
  K.resize(knots);
  r.Q = Q;
  r.K = K;
  return r;
}

// The convex method alone, for comparing bits.
Result convex(const fixture::Curve& c, int t) {
  Result r{-1, RaisePath::Convex, std::vector<double>(static_cast<size_t>(c.dim) * c.nc * (t + 1)),
           std::vector<double>(c.K.size() * (t + 1))};
  r.nh = stable_raise(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, r.Q.data(), r.K.data());
  r.Q.resize(static_cast<size_t>(c.dim) * (r.nh + 1));
  r.K.resize(static_cast<size_t>(r.nh) + c.d + t + 2);
  return r;
}

double largest_entry(const std::vector<double>& P) {
  double m = 0.0;
  for (double x : P) m = std::max(m, std::fabs(x));
  return m;
}

// max |C(u) - C'(u)| over every knot, just below each, and 400 parameters across the
// range, both curves evaluated by the curvepoint worker; NaN counts as infinitely far.
double distance(const fixture::Curve& c, int t, const Result& r) {
  const double lo = c.K[c.d];
  const double hi = c.K[c.nc];
  std::vector<double> U;
  for (int i = 0; i <= 400; ++i) U.push_back(lo + (hi - lo) * i / 400);
  for (int i = c.d + 1; i < c.nc; ++i) {
    U.push_back(c.K[i]);
    U.push_back(std::nextafter(c.K[i], lo));
  }
  const int nu = static_cast<int>(U.size());
  std::vector<double> before(static_cast<size_t>(c.dim) * nu);
  std::vector<double> after(before.size());
  evaluate_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), U.data(), nu, before.data());
  evaluate_curve(c.d + t, r.Q.data(), c.dim, r.nh + 1, r.K.data(), U.data(), nu, after.data());
  double worst = 0.0;
  for (size_t i = 0; i < before.size(); ++i) {
    const double e = std::fabs(after[i] - before[i]);
    worst = std::isnan(e) ? std::numeric_limits<double>::infinity() : std::max(worst, e);
  }
  return worst;
}

double promise(const fixture::Curve& c, int t) {
  return 32.0 * (c.d + t) * kEps * largest_entry(c.P);
}

// K with every distinct value t more times.
std::vector<double> raised_knots(const std::vector<double>& K, int t) {
  std::vector<double> out;
  for (size_t i = 0; i < K.size(); ++i) {
    out.push_back(K[i]);
    if (i + 1 == K.size() || K[i + 1] != K[i]) out.insert(out.end(), t, K[i]);
  }
  return out;
}

using fixture::bezier;
using fixture::close_knots;

using CurveraiseAccuracyTest = AllocatorTest;

// The sweep's elevation weights are products of binomial() values; its path is open only
// up to the degree where every one of them is the exact integer.
TEST(CurveraiseBinomialLimit, ExactUpToTheSweepsDegreeLimitAndNotBeyond) {
  std::vector<std::vector<std::uint64_t>> exact(kExactBinomialDegree + 2);
  for (int n = 0; n <= kExactBinomialDegree + 1; ++n) {
    exact[n].assign(n + 1, 1);
    for (int k = 1; k < n; ++k) exact[n][k] = exact[n - 1][k - 1] + exact[n - 1][k];
  }
  for (int n = 0; n <= kExactBinomialDegree; ++n)
    for (int k = 0; k <= n; ++k)
      ASSERT_EQ(binomial(n, k), static_cast<double>(exact[n][k])) << n << " choose " << k;
  const int n = kExactBinomialDegree + 1;
  int off = 0;
  for (int k = 0; k <= n; ++k) off += binomial(n, k) != static_cast<double>(exact[n][k]);
  EXPECT_GT(off, 0) << "binomial() is exact one degree further: the limit can move up";
}

// Insertion of rows of knots (into one span, into several, up to full multiplicity, at an
// existing knot) against the Cox-de Boor oracle.
TEST_F(CurveraiseAccuracyTest, KnotInsertionKeepsTheCurve) {
  struct Case {
    const char* what;
    fixture::Curve curve;
    std::vector<double> X;
  };
  const Case cases[] = {
      {"one knot into a cubic", fixture::cubic_one_knot(), {0.25}},
      {"three knots into one span", fixture::cubic_one_knot(), {0.6, 0.7, 0.7}},
      {"into several spans, at an existing knot", fixture::cubic_2d(), {0.25, 1, 2, 2.5, 2.9}},
      {"an existing knot to full multiplicity", fixture::cubic_2d(), {0.5, 0.5, 0.5}},
      {"quadratic, 3-D count of points", fixture::quadratic(), {0.5, 1, 1, 2.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fixture::Curve& a = c.curve;
    const int nx = static_cast<int>(c.X.size());
    std::vector<double> Q(static_cast<size_t>(a.dim) * (a.nc + nx));
    std::vector<double> U(a.K.size() + nx);
    insert_knot_row(a.d, a.P.data(), a.dim, a.nc, a.K.data(), c.X.data(), nx, Q.data(), U.data());
    std::vector<double> merged = a.K;
    merged.insert(merged.end(), c.X.begin(), c.X.end());
    std::sort(merged.begin(), merged.end());
    EXPECT_EQ(U, merged);
    for (int i = 0; i < 50; ++i) {
      const double u = a.K[a.d] + (a.K[a.nc] - a.K[a.d]) * i / 50;
      const std::vector<double> p = oracle::point(a.d, a.P, a.dim, a.nc, a.K, u);
      const std::vector<double> q = oracle::point(a.d, Q, a.dim, a.nc + nx, U, u);
      for (int k = 0; k < a.dim; ++k) EXPECT_NEAR(q[k], p[k], 1e-13) << "u = " << u;
    }
  }
}

// The convex method against the oracle on the fixtures, by several increments: the same
// curve and the knots of the raise.
TEST_F(CurveraiseAccuracyTest, ConvexMethodGivesTheSameCurve) {
  for (const fixture::Curve& c : {fixture::quadratic(), fixture::cubic_2d(), fixture::cubic_3d(),
                                  fixture::cubic_one_knot()}) {
    for (int t : {1, 2, 4}) {
      SCOPED_TRACE(::testing::Message() << "degree " << c.d << ", " << c.dim << "-D, by " << t);
      const Result r = convex(c, t);
      EXPECT_EQ(r.K, raised_knots(c.K, t));
      for (int i = 0; i < 40; ++i) {
        const double u = c.K[c.d] + (c.K[c.nc] - c.K[c.d]) * i / 40;
        const std::vector<double> p = oracle::point(c.d, c.P, c.dim, c.nc, c.K, u);
        const std::vector<double> q = oracle::point(c.d + t, r.Q, c.dim, r.nh + 1, r.K, u);
        for (int k = 0; k < c.dim; ++k)
          EXPECT_NEAR(q[k], p[k], 16 * kEps * largest_entry(c.P)) << "u = " << u;
      }
    }
  }
}

// The promise on random clamped curves of every degree up to 90, by 0..10, with a pair of
// knots 1e-6 of the range apart or interior multiplicities up to d, and on every row of
// the close-knot curve. Knots and counts are those of the raise.
TEST_F(CurveraiseAccuracyTest, RandomCurvesStayWithinTheBound) {
  raise_curves::Random rng{7};
  int paths[3] = {0, 0, 0};
  for (int trial = 0; trial < 240; ++trial) {
    const int d = trial < 120 ? 1 + rng.below(12) : 1 + rng.below(90);
    const int t = rng.below(std::min(10, 100 - d) + 1);
    const raise_curves::Shape shape{d, 1 + rng.below(3), 2 + rng.below(6), trial % 2 == 0,
                                    trial % 3 == 0};
    const fixture::Curve c = raise_curves::make(rng, shape);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << d << " by " << t);
    const Result r = raise(c, t);
    ++paths[static_cast<int>(r.path)];
    EXPECT_EQ(r.K, raised_knots(c.K, t));
    EXPECT_LE(distance(c, t, r), promise(c, t));
  }
  // Both kinds of curve are there: some the sweep settles, most it cannot.
  EXPECT_GT(paths[0] + paths[1], 0);
  EXPECT_GT(paths[2], 100);
  for (int d : {3, 4, 5, 6, 8, 10, 12, 15, 20, 30, 50, 80, 90})
    for (int t : {0, 1, 3}) {
      SCOPED_TRACE(::testing::Message() << "close-knot curve, degree " << d << " by " << t);
      const fixture::Curve c = close_knots(d);
      EXPECT_LE(distance(c, t, raise(c, t)), promise(c, t));
    }
  // Near the ends of the double range: the sweep's extrapolating blends must not
  // overflow into the result, nor the convex method's sums.
  for (double scale : {1e308, 1e-300})
    for (const fixture::Curve& base : {close_knots(3), close_knots(8), fixture::cubic_2d(), bezier(40)})
      for (int t : {0, 1, 3}) {
        SCOPED_TRACE(::testing::Message() << "degree " << base.d << " by " << t << ", scaled by "
                                          << scale);
        fixture::Curve c = base;
        for (double& x : c.P) x = x / largest_entry(base.P) * scale;
        EXPECT_LE(distance(c, t, raise(c, t)), promise(c, t));
      }
}

// Which path small inputs take, and that each path's result is that method's own.
TEST_F(CurveraiseAccuracyTest, InputsTakeTheExpectedPath) {
  fixture::Curve with_nan = fixture::cubic_2d();
  with_nan.P[5] = std::numeric_limits<double>::quiet_NaN();
  fixture::Curve with_inf = fixture::cubic_2d();
  with_inf.P[5] = std::numeric_limits<double>::infinity();
  const fixture::Curve zero = {3, 2, 5, std::vector<double>(10, 0.0), fixture::cubic_one_knot().K};
  fixture::Curve tenths = close_knots(6);  // 0.1 three times over is not 0.3
  tenths.P.front() = 0.1;
  tenths.P.back() = 0.1;
  struct Case {
    const char* what;
    fixture::Curve curve;
    int t;
    RaisePath path;
  };
  const Case cases[] = {
      {"the documented cubic", fixture::cubic_one_knot(), 1, RaisePath::SweepEstimated},
      {"uneven cubic by 0", fixture::cubic_2d(), 0, RaisePath::SweepEstimated},
      {"all points zero", zero, 2, RaisePath::SweepEstimated},
      {"Bezier segment to degree 37", bezier(20), 17, RaisePath::SweepEstimated},
      {"close knots, cubic by 1", close_knots(3), 1, RaisePath::SweepMeasured},
      {"close knots, quintic by 0", close_knots(5), 0, RaisePath::SweepMeasured},
      {"close knots, quintic by 1", close_knots(5), 1, RaisePath::Convex},
      {"close knots, degree 10 by 0", close_knots(10), 0, RaisePath::Convex},
      {"ends of 0.1, degree 6 by 2", tenths, 2, RaisePath::Convex},
      {"Bezier segment to degree 38: binomials inexact", bezier(20), 18, RaisePath::Convex},
      {"a NaN point", with_nan, 1, RaisePath::Convex},
      {"an infinite point", with_inf, 2, RaisePath::Convex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = raise(c.curve, c.t);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.K, raised_knots(c.curve.K, c.t));
    // The end points are copies on every path (NaN compared by its bits).
    const size_t dim = static_cast<size_t>(c.curve.dim);
    EXPECT_EQ(std::memcmp(r.Q.data(), c.curve.P.data(), dim * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(r.Q.data() + r.Q.size() - dim, c.curve.P.data() + c.curve.P.size() - dim,
                          dim * sizeof(double)), 0);
    if (c.path == RaisePath::Convex) {
      const Result own = convex(c.curve, c.t);
      EXPECT_EQ(r.nh, own.nh);
      EXPECT_EQ(std::memcmp(r.Q.data(), own.Q.data(), r.Q.size() * sizeof(double)), 0);
    }
    // The same input takes the same path to the same bits.
    const Result again = raise(c.curve, c.t);
    EXPECT_EQ(again.path, r.path);
    EXPECT_EQ(raise_curves::fingerprint(again.Q, again.K), raise_curves::fingerprint(r.Q, r.K));
  }
  // By 0 the convex method gives P and K back exactly.
  const fixture::Curve c = close_knots(10);
  const Result r = raise(c, 0);
  EXPECT_EQ(r.Q, c.P);
  EXPECT_EQ(r.K, c.K);
}

// Results of the sweep as it stood before the convex method existed, on the low-degree
// family: every curve the sweep still answers keeps those bits.
TEST_F(CurveraiseAccuracyTest, LowDegreeRandomCurvesKeepTheSweepsBits) {
  const std::uint64_t recorded[120] = {
      0x080cf2624598cb9eull, 0x3fc78bcc1be5972cull, 0x68401ed7330b018bull,
      0xc6c9f75387827349ull, 0xdd4949b8049e38a5ull, 0x97c85f8c9a56c117ull,
      0x9aa1fab2c8a18ebeull, 0x8895de928c38c948ull, 0x63556359b2f6132bull,
      0x285f8506afcd7e1cull, 0x87e14d1d1ab74b27ull, 0xfe5de22dff309d07ull,
      0xef2db9a5fcf081dfull, 0xee393e192cb17f8eull, 0x26250f085fba7458ull,
      0xe83ca1a91a25abbbull, 0x1e777483ee65d82dull, 0x24c37fbca591672full,
      0xefc4a2af4f02e915ull, 0xf5d6d9bdb19fd640ull, 0xe33a9fffc34bb804ull,
      0x4cac516e4ace8786ull, 0x939d4fcecc941d7dull, 0x8c5aa50d29d7a78eull,
      0x5095b99fe1d42ebaull, 0x0a0699479bd7b230ull, 0xeacfeeb2d6436b6dull,
      0x40862203b55edc26ull, 0xabe0f9ffef49aff7ull, 0x794e108db8b38b5cull,
      0xdefd702b1305dc1aull, 0x98918ff4e0445e0bull, 0x6e6072068a826d58ull,
      0xc85c2224c5c8a72bull, 0xc780d0e29f804129ull, 0x3012476df12a2b9aull,
      0xd25ca877723eefd0ull, 0x9e697a6b97693a9aull, 0xc2f5eeaf60149a1eull,
      0x6b7ebf11c2019ab1ull, 0x61ba034d033e3691ull, 0x2fdb9f126def7765ull,
      0x435f0d55224c153aull, 0x64ec2298bd2eff15ull, 0x4c2b1084d8a0bacdull,
      0x7428510c7fa2e335ull, 0x0fbf140449a6ddf7ull, 0x1de0aac2780d5a48ull,
      0xcd25487323b5fb52ull, 0x71bbf2a8cf5e3ef3ull, 0x7109c0eeba3f27c9ull,
      0xca54c4d04babda7cull, 0x1d51caf06ce06dc9ull, 0xb27b597393c7fb0dull,
      0x7209931f5e44ddf3ull, 0xe418540c9238ef19ull, 0xf0043d67c1adb9b9ull,
      0x1557ca1413519db5ull, 0xdf1c0852d3c2c7d5ull, 0xbd76219f9853b7d6ull,
      0x78dfb56b43ed3d63ull, 0xfe098d3869ed5583ull, 0x96b27a540147cc3aull,
      0xd36cf1c223d69158ull, 0x9052a176a244b73bull, 0xe23f70e66eed31ceull,
      0xde0d42f8ac3e0e0dull, 0xa44d8cecd2d6e00dull, 0xcb5c5382df477909ull,
      0x250584d320e349b7ull, 0xca192f07ddb6b513ull, 0x8ea5a818f939e6b7ull,
      0x86aa252bf839b6d0ull, 0x93dfdcca880f6927ull, 0x732664b34fc65940ull,
      0x9f83cf3083f4633full, 0x192ca186b4e5a1d6ull, 0x315fd19e7f136d61ull,
      0x78ed1a601f2598e6ull, 0x48f0e012a9b409f9ull, 0xdafea9f316352541ull,
      0x8fbdd3735d80c9a8ull, 0x72897792ce5c59ebull, 0xe45d7ce6d2f9dca8ull,
      0x9536dcb6eafdf520ull, 0x6924dc0aee038ec8ull, 0xf4ae421258740d37ull,
      0xc0a55aa60d4be083ull, 0xb9598b7137f9c148ull, 0xf6ba047d4b8fc391ull,
      0x30845cdb9554c8beull, 0xa2ed596387cc6a0dull, 0x51fcee617b9e5abeull,
      0xbc85fb2590426956ull, 0x1bb9a52146e180fcull, 0xaf1f627e4ac56b4eull,
      0x52ce1b6dd81ae7aeull, 0xdaba4fde8c3de9b5ull, 0xbc23df7fe9031c66ull,
      0xe8b318c7dedd2364ull, 0x13790163d9bade8eull, 0x24cf02c94bb7b82full,
      0x37fa1213c5a2b97aull, 0xec9a6226fa074017ull, 0xa2b821309c027e8full,
      0x6d0f3ca256dc0d10ull, 0xb948293610f27cb5ull, 0x9eaf23df85569150ull,
      0x88d4c92313e15432ull, 0xeb47fcbf073759b5ull, 0xb975a2e01613488dull,
      0x2cd20e8a06871323ull, 0xb7123631fdd50f3eull, 0x4d41e3cd714ebb46ull,
      0x2780c1c688390df6ull, 0x5115f20343bdac9cull, 0x273c3d45be26e038ull,
      0x508ed4bf61a2fa9full, 0x4df6f92cf0f486c5ull, 0xb488755d2a4f6452ull,
  };
  raise_curves::Random rng{20261222};
  int kept = 0;
  for (int i = 0; i < 120; ++i) {
    int t = 0;
    const fixture::Curve c = raise_curves::low_degree(rng, &t);
    SCOPED_TRACE(::testing::Message() << "curve " << i << ": degree " << c.d << " by " << t);
    const Result r = raise(c, t);
    if (r.path == RaisePath::Convex) {
      EXPECT_LE(distance(c, t, r), promise(c, t));
      continue;
    }
    ++kept;
    EXPECT_EQ(raise_curves::fingerprint(r.Q, r.K), recorded[i]);
  }
  // 5 of the 120 are curves on which the sweep was more than a quarter of the bound off.
  EXPECT_EQ(kept, 115);
}

// The blocks of each path: taken once per call, released in order. The sweep's twelve
// first (as its own test lists them), then the check's one, then the convex method's one.
TEST_F(CurveraiseAccuracyTest, EachPathTakesItsBlocksOnceAndReleasesThemInOrder) {
  struct Case {
    const char* what;
    fixture::Curve curve;
    int t;
    std::vector<size_t> blocks;  // the index of each block's allocation, in release order
  };
  const auto then = fixture::sweep_blocks_then;
  const std::vector<size_t> sweep = then({});
  const Case cases[] = {
      {"estimated", fixture::cubic_one_knot(), 1, sweep},
      {"measured", close_knots(3), 1, then({12})},
      {"measured, then convex", close_knots(5), 1, then({12, 13})},
      {"measured, then convex by 0 (a copy)", close_knots(10), 0, then({12})},
      {"convex at once", bezier(20), 18, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standin::clear_record();
    raise(c.curve, c.t);
    const auto& calls = standin::recorded();
    std::vector<const void*> taken;
    std::vector<const void*> released;
    for (const auto& e : calls) {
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
