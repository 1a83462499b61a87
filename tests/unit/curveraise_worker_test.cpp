// SPDX-License-Identifier: BSD-3-Clause
// The degree-elevation worker on plain arrays, against the recording allocator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "plugins/curveraise/raise_degree.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fixtures.h"
#include "support/oracle.h"
#include "unit/curveraise_support.h"

using standin::Service;

namespace {

using raise_test::as_curve;
using raise_test::raise;
using Raised = raise_test::Result;

// Every new point is a convex blend of input points, a few roundings deep per pass. The
// fixtures differ by at most 3 units in the last place of their largest coordinate; 16
// leaves room for other rounding paths and still catches any wrong weight.
double tolerance(const fixture::Curve& c) {
  return 16 * std::numeric_limits<double>::epsilon() * raise_test::largest_entry(c.P);
}

using RaiseDegreeTest = AllocatorTest;

// The worked cases, as exact fractions (numerator over a common denominator).
TEST_F(RaiseDegreeTest, WorkedCasesGiveTheExactFractions) {
  struct Case {
    const char* what;
    fixture::Curve curve;
    int nh;
    double denominator;
    std::vector<double> Q;  // numerators, column-major
    std::vector<double> K;
    int ulps;               // bound on the distance to the rounded fraction
  };
  const Case cases[] = {
      {"quadratic Bezier segment", fixture::quadratic_segment(), 3, 3,
       {0, 0, 2, 4, 5, 5, 9, 3}, {0, 0, 0, 0, 1, 1, 1, 1}, 1},
      {"cubic, one interior knot", fixture::cubic_one_knot(), 6, 8,
       {0, 0, 6, 12, 10, 18, 16, 21, 22, 12, 26, 6, 32, 0},
       {0, 0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1, 1}, 0},
      {"quartic, one interior knot (the bet blend)", fixture::quartic_one_knot(),
       7, 20, {0, 0, 16, 32, 23, 43, 39, 53, 55, 31, 71, 9, 84, 8, 100, 40},
       {0, 0, 0, 0, 0, 0, 0.25, 0.25, 1, 1, 1, 1, 1, 1}, 1},
      {"cubic, interior knot of multiplicity d", fixture::cubic_full_knot(),
       8, 4, {0, 0, 3, 6, 6, 10, 9, 10, 12, 4, 15, 1, 18, 4, 21, 6, 24, 0},
       {0, 0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Raised r = raise(c.curve, 1);
    EXPECT_EQ(r.nh, c.nh);
    EXPECT_EQ(r.K, c.K);
    ASSERT_EQ(r.Q.size(), c.Q.size());
    for (size_t i = 0; i < c.Q.size(); ++i)
      EXPECT_LE(ulp_distance(r.Q[i], c.Q[i] / c.denominator), c.ulps) << "element " << i;
    // The end points are copies.
    EXPECT_EQ(r.Q[0], c.curve.P[0]);
    EXPECT_EQ(r.Q.back(), c.curve.P.back());
  }
}

// nh + 1 = nc + t(s + 1) and nc + d + 1 + t(s + 2) knots, s distinct interior values;
// every distinct value gains t copies.
TEST_F(RaiseDegreeTest, SizesFollowTheKnotStructure) {
  const Raised r = raise(fixture::cubic_one_knot(), 2);
  EXPECT_EQ(r.nh, 8);
  EXPECT_EQ(r.K, (std::vector<double>{0, 0, 0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1, 1}));
  const fixture::Curve c = fixture::cubic_3d();  // interior values 0.5, 1 (twice), 2.25
  for (int t = 1; t <= 4; ++t) {
    SCOPED_TRACE(::testing::Message() << "t = " << t);
    const Raised h = raise(c, t);
    EXPECT_EQ(h.nh + 1, c.nc + t * 4);
    std::vector<double> K;
    for (double v : {0.0, 0.5, 1.0, 2.25, 3.0}) {
      const int copies = static_cast<int>(std::count(c.K.begin(), c.K.end(), v)) + t;
      K.insert(K.end(), copies, v);
    }
    EXPECT_EQ(h.K, K);
  }
}

TEST_F(RaiseDegreeTest, ZeroIncrementGivesTheCurveBack) {
  for (const fixture::Curve& c : {fixture::quadratic(), fixture::cubic_2d(), fixture::cubic_3d()}) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.d << ", " << c.dim << "-D");
    const Raised r = raise(c, 0);
    EXPECT_EQ(r.nh, c.nc - 1);
    EXPECT_EQ(r.K, c.K);
    for (size_t i = 0; i < c.P.size(); ++i) EXPECT_NEAR(r.Q[i], c.P[i], tolerance(c)) << i;
  }
}

TEST_F(RaiseDegreeTest, RaisingTwiceEqualsRaisingOnce) {
  struct Case { int t1, t2; };
  for (const fixture::Curve& c : {fixture::quadratic(), fixture::cubic_2d(), fixture::cubic_3d()}) {
    for (Case s : {Case{1, 1}, Case{1, 2}, Case{2, 1}, Case{2, 3}}) {
      SCOPED_TRACE(::testing::Message() << "degree " << c.d << ", " << c.dim << "-D, by "
                                        << s.t1 << " then " << s.t2);
      const Raised first = raise(c, s.t1);
      const Raised twice = raise(as_curve(c, s.t1, first), s.t2);
      const Raised once = raise(c, s.t1 + s.t2);
      EXPECT_EQ(twice.nh, once.nh);
      EXPECT_EQ(twice.K, once.K);
      ASSERT_EQ(twice.Q.size(), once.Q.size());
      for (size_t i = 0; i < once.Q.size(); ++i)
        EXPECT_NEAR(twice.Q[i], once.Q[i], tolerance(c)) << i;
    }
  }
}

// The raised curve against the original through point evaluation: at every knot, just
// below each, and at 200 parameters across the range.
TEST_F(RaiseDegreeTest, RaisedCurveIsTheSameCurve) {
  for (const fixture::Curve& c : {fixture::quadratic(), fixture::cubic_2d(), fixture::cubic_3d()}) {
    std::vector<double> U(c.K.begin() + c.d, c.K.begin() + c.nc + 1);
    for (int i = c.d + 1; i <= c.nc; ++i) U.push_back(std::nextafter(c.K[i], -1.0));
    const double lo = c.K[c.d];
    const double hi = c.K[c.nc];
    for (int i = 0; i <= 200; ++i) U.push_back(lo + (hi - lo) * i / 200);
    std::vector<double> before(static_cast<size_t>(c.dim) * U.size());
    evaluate_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), U.data(),
                   static_cast<int>(U.size()), before.data());
    for (int t : {1, 2, 5}) {
      SCOPED_TRACE(::testing::Message() << "degree " << c.d << ", " << c.dim << "-D, by " << t);
      const fixture::Curve h = as_curve(c, t, raise(c, t));
      std::vector<double> after(before.size());
      evaluate_curve(h.d, h.P.data(), h.dim, h.nc, h.K.data(), U.data(),
                     static_cast<int>(U.size()), after.data());
      for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], tolerance(c)) << "u = " << U[i / c.dim];
    }
  }
}

// At the table's limit d + t = 100: the binomials are no longer exact (C(100, 50) is about
// 1e29, good to about 1e-10 relative), so the curve agrees only to about that accuracy
// (the fixture shows 6e-12).
TEST_F(RaiseDegreeTest, NewDegreeOfOneHundredKeepsTheCurve) {
  const fixture::Curve c = fixture::quadratic();
  const fixture::Curve h = as_curve(c, 98, raise(c, 98));
  EXPECT_EQ(h.d, 100);
  EXPECT_EQ(h.nc, c.nc + 98 * 3);
  const std::vector<double> U = {0, 0.3, 1, 1.7, 2.5, 3};
  std::vector<double> before(2 * U.size());
  std::vector<double> after(2 * U.size());
  evaluate_curve(c.d, c.P.data(), 2, c.nc, c.K.data(), U.data(), 6, before.data());
  evaluate_curve(h.d, h.P.data(), 2, h.nc, h.K.data(), U.data(), 6, after.data());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-9) << i;
}

// The bounds' block, taken first and released last; between them the sweep's one block
// (A, B, E, R and alpha), its size as carved. (The bound settles this curve.)
TEST_F(RaiseDegreeTest, AllocatesOnceAndReleasesInOrder) {
  const fixture::Curve c = fixture::cubic_3d();
  const int t = 2;
  const size_t ph = c.d + t;
  raise(c, t);
  const auto& calls = standin::recorded();
  const std::vector<size_t> order = fixture::raise_blocks(true, fixture::RaiseMethod::Sweep);
  ASSERT_EQ(calls.size(), 2 * order.size());
  const size_t x = sizeof(double);
  const size_t d = c.d;
  const size_t dim = c.dim;
  const size_t sizes[2] = {(3 * d + ph + 2 + 2 * 128) * x,  // estimates of B, R, E; rings of
                                                            // 128 for Q and its knots; alpha
                           ((d + 1) * (ph + 1)                         // A
                            + dim * (d + 1) + dim * (ph + 1) + dim * d  // B, E, R
                            + d) * x};                                 // alpha
  std::vector<const void*> taken;
  std::vector<const void*> released;
  for (const auto& call : calls) {
    if (call.service == Service::Malloc) {
      EXPECT_EQ(call.size, sizes[taken.size()]) << "block " << taken.size();
      taken.push_back(call.subject);
    } else {
      released.push_back(call.subject);
    }
  }
  ASSERT_EQ(released.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(released[i], taken[order[i]]) << i;
}

// No coordinates: the same count and knots, and no point written.
TEST_F(RaiseDegreeTest, NoCoordinatesWritesNoPoint) {
  fixture::Curve c = fixture::cubic_2d();
  const Raised full = raise(c, 2);
  c.dim = 0;
  std::vector<double> K(c.K.size() * 3);
  double Q = standin::unwritten_marker();
  int nh = 0;
  raise_degree(c.d, c.P.data(), 0, c.nc, c.K.data(), static_cast<int>(c.K.size()), 2, &nh, &Q,
               K.data());
  EXPECT_EQ(nh, full.nh);
  K.resize(full.K.size());
  EXPECT_EQ(K, full.K);
  EXPECT_TRUE(standin::unwritten(Q));
}

// The blocks of each path: taken once per call, released in order.
TEST_F(RaiseDegreeTest, EachPathTakesItsBlocksOnceAndReleasesThemInOrder) {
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
      {"the sweep tried, then the stable method", fixture::close_knots(5), 1,
       fixture::raise_blocks(true, RaiseMethod::Stable)},
      {"the sweep tried, then copied", fixture::close_knots(10), 0,
       fixture::raise_blocks(true, RaiseMethod::Copy)},
      {"the stable method at once", fixture::bezier(20), 18,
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
