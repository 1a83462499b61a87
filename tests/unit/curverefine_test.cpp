// SPDX-License-Identifier: BSD-3-Clause
// The knot-refinement worker on plain arrays, against the recording allocator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kernel/insert_knots.h"
#include "plugins/curverefine/refine_knots.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fixtures.h"
#include "support/oracle.h"
#include "support/worker_checks.h"
#include "unit/accuracy.h"
#include "unit/knot_classes.h"

using standin::Service;

namespace {

// The refined curve, after checking that the worker wrote each element and nothing past.
fixture::Curve refine(const fixture::Curve& c, const std::vector<double>& X) {
  const int nx = static_cast<int>(X.size());
  fixture::Curve r{c.d, c.dim, c.nc + nx, {}, {}};
  r.P = worker::result_buffer(static_cast<size_t>(c.dim) * r.nc);
  r.K = worker::result_buffer(c.K.size() + X.size());
  refine_knots(c.d, c.P.data(), c.dim, c.nc, c.K.data(), static_cast<int>(c.K.size()),
               X.empty() ? nullptr : X.data(), nx, r.P.data(), r.K.data());
  worker::expect_filled(r.P, "a control point");
  worker::expect_filled(r.K, "a knot");
  return r;
}

using RefineKnotsTest = AllocatorTest;

TEST_F(RefineKnotsTest, WorkedExamplesAreExact) {
  struct Case {
    const char* what;
    fixture::Curve curve;
    std::vector<double> X;
    std::vector<double> Q;
    std::vector<double> K;
  };
  const fixture::Curve cubic = fixture::cubic_one_knot();
  const Case cases[] = {
      {"quadratic, one knot in the middle", fixture::arc(), {0.5}, {0, 0, 0.5, 1, 1.5, 1, 2, 0},
       {0, 0, 0, 0.5, 1, 1, 1}},
      {"cubic, a value that is already a knot", cubic, {0.5},
       {0, 0, 1, 2, 1.5, 2.5, 2.5, 2, 3, 1, 4, 0}, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}},
      // Multiplicity d + 1 in one call: the curve's point at 0.5 stands twice.
      {"cubic, 0.5 three times", cubic, {0.5, 0.5, 0.5},
       {0, 0, 1, 2, 1.5, 2.5, 2, 2.25, 2, 2.25, 2.5, 2, 3, 1, 4, 0},
       {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}},
      {"cubic, the first parameter", cubic, {0},
       {0, 0, 0, 0, 1, 2, 2, 3, 3, 1, 4, 0}, {0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
      {"cubic, the last parameter", cubic, {1},
       {0, 0, 1, 2, 2, 3, 3, 1, 4, 0, 4, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1}},
      // The first parameter twice: the second pass meets the first one placed above it,
      // and only the zero test keeps it from dividing 0 by 0 (K[0..3] are 0 too).
      {"cubic, the first parameter twice", cubic, {0, 0},
       {0, 0, 0, 0, 0, 0, 1, 2, 2, 3, 3, 1, 4, 0}, {0, 0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
      // Dyadic knots keep every blend exact; 0.5 ends at multiplicity 3 = d, so control
      // point 4 is the curve's point there.
      {"cubic, three knots in one sweep", cubic, {0.25, 0.5, 0.5},
       {0, 0, 0.5, 1, 1.25, 2.25, 1.75, 2.375, 2, 2.25, 2.5, 2, 3, 1, 4, 0},
       {0, 0, 0, 0, 0.25, 0.5, 0.5, 0.5, 1, 1, 1, 1}},
      // No blend at degree 0: the point of the span is doubled.
      {"degree 0", fixture::two_steps(), {0.25}, {1, 1, 2}, {0, 0.25, 0.5, 1}},
      {"no coordinates", fixture::without_coordinates(fixture::arc()), {0.25, 0.75}, {},
       {0, 0, 0, 0.25, 0.75, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fixture::Curve r = refine(c.curve, c.X);
    EXPECT_EQ(r.P, c.Q);
    EXPECT_EQ(r.K, c.K);
  }
}

// Nothing to insert: the curve as it was, and X is never read (it is null here).
TEST_F(RefineKnotsTest, NoNewKnotsCopiesTheCurve) {
  for (const fixture::Curve& c : {fixture::quadratic(), fixture::cubic_3d()}) {
    const fixture::Curve r = refine(c, {});
    EXPECT_EQ(r.P, c.P);
    EXPECT_EQ(r.K, c.K);
  }
}

// New knots drawn from the parameter range's grid of eighths, the existing knots and both
// ends included, so that they meet old knots and each other.
std::vector<double> random_new_knots(std::mt19937& rng, const fixture::Curve& c) {
  const double low = c.K[c.d], high = c.K[c.nc];
  std::uniform_int_distribution<int> count(1, 7);
  std::uniform_int_distribution<int> eighth(0, 8);
  std::vector<double> X(count(rng));
  for (double& x : X) {
    const int e = eighth(rng);
    x = e == 8 ? c.K[c.d + rng() % (c.nc - c.d + 1)] : low + e * ((high - low) / 8);
  }
  std::sort(X.begin(), X.end());
  return X;
}

// Parameters across the range: every knot, just below each, and one inside each span. The
// end itself is probed just below: a knot inserted there leaves the last span empty, and
// evaluation at the very end uses that span.
std::vector<double> probes(const fixture::Curve& r) {
  const double end = r.K[r.nc];
  std::vector<double> U;
  for (int s = r.d; s < r.nc && r.K[s] < end; ++s) {
    U.push_back(r.K[s]);
    if (s > r.d) U.push_back(std::nextafter(r.K[s], -INFINITY));
    U.push_back(r.K[s] + 0.37 * (r.K[s + 1] - r.K[s]));
  }
  U.push_back(std::nextafter(end, -INFINITY));
  return U;
}

// The refined and the original curve round differently, each within a few units in the
// last place of the largest coordinate (|P| <= 10 in the random curves): the bound is a
// count of the ulps of 10.
const double kUlpOfTen = std::nextafter(10.0, 11.0) - 10.0;
const double kShapeTolerance = 8 * kUlpOfTen;

TEST_F(RefineKnotsTest, RandomCurvesKeepTheirShapeAndMergeTheKnots) {
  std::mt19937 rng(7411);
  for (int n = 0; n < 300; ++n) {
    const fixture::Curve c = fixture::random_curve(rng, 0, 5, true);
    const std::vector<double> X = random_new_knots(rng, c);
    SCOPED_TRACE(::testing::Message() << "curve " << n << ", degree " << c.d << ", "
                                      << X.size() << " new knots from " << X[0]);
    const fixture::Curve r = refine(c, X);
    std::vector<double> merged(c.K.size() + X.size());
    std::merge(c.K.begin(), c.K.end(), X.begin(), X.end(), merged.begin());
    ASSERT_EQ(r.K, merged);
    const std::vector<double> U = probes(r);
    const std::vector<double> before = worker::points(c, U);
    const std::vector<double> after = worker::points(r, U);
    for (size_t k = 0; k < U.size() * c.dim; ++k)
      ASSERT_NEAR(after[k], before[k], kShapeTolerance) << "at " << U[k / c.dim];
  }
}

// The knots come out the same bit for bit; the control points need not (where a knot
// stands more than d times, a control point plays no part in the curve), the curve must.
TEST_F(RefineKnotsTest, OneByOneGivesTheSameKnotsAndCurveAsAllAtOnce) {
  std::mt19937 rng(99);
  for (int n = 0; n < 100; ++n) {
    const fixture::Curve c = fixture::random_curve(rng, 0, 5, true);
    const std::vector<double> X = random_new_knots(rng, c);
    SCOPED_TRACE(::testing::Message() << "curve " << n << ", degree " << c.d);
    const fixture::Curve at_once = refine(c, X);
    fixture::Curve stepwise = c;
    for (double x : X) stepwise = refine(stepwise, {x});
    ASSERT_EQ(stepwise.K, at_once.K);
    const std::vector<double> U = probes(at_once);
    const std::vector<double> a = worker::points(at_once, U);
    const std::vector<double> b = worker::points(stepwise, U);
    for (size_t k = 0; k < a.size(); ++k)
      ASSERT_NEAR(b[k], a[k], kShapeTolerance) << "at " << U[k / c.dim];
  }
}

// A knot inserted until it stands d times puts a control point on the curve there.
TEST_F(RefineKnotsTest, FullMultiplicityLandsOnTheCurve) {
  const double kTolerance = 1e-12;  // the recursion sums in another order
  for (const fixture::Curve& c : {fixture::cubic_2d(), fixture::cubic_3d()}) {
    const double u = 1.75;
    const fixture::Curve r = refine(c, std::vector<double>(c.d, u));
    const std::vector<double> x = oracle::point(c.d, c.P, c.dim, c.nc, c.K, u);
    // The new knots stand at K'[7..9], so control point 7 - 1 = 6 is the curve's point.
    for (int k = 0; k < c.dim; ++k) EXPECT_NEAR(r.P[6 * c.dim + k], x[k], kTolerance);
  }
}

// The views over P and Q and nothing else, P's released first; also with no new knots.
TEST_F(RefineKnotsTest, TakesOnlyTheTwoViews) {
  const fixture::Curve c = fixture::cubic_3d();
  for (const std::vector<double>& X : {std::vector<double>{0.2, 1, 2.5}, std::vector<double>{}}) {
    standin::clear_record();
    refine(c, X);
    const auto& calls = standin::recorded();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].service, Service::Malloc);
    EXPECT_EQ(calls[0].size, c.nc * sizeof(double*));
    EXPECT_EQ(calls[1].service, Service::Malloc);
    EXPECT_EQ(calls[1].size, (c.nc + X.size()) * sizeof(double*));
    EXPECT_EQ(calls[2].service, Service::Free);
    EXPECT_EQ(calls[2].subject, calls[0].subject);
    EXPECT_EQ(calls[3].service, Service::Free);
    EXPECT_EQ(calls[3].subject, calls[1].subject);
  }
}

// ---- Accuracy ----------------------------------------------------------------------

// A coordinate that counts the blends on its longest chain: the sweep's blend
// a * x + (1 - a) * y, run on it, gives max(depth(x), depth(y)) + 1; a copy keeps it.
struct Tracked {
  double value;
  int depth;
};
Tracked operator*(double a, Tracked x) { return {a * x.value, x.depth}; }
Tracked operator+(Tracked x, Tracked y) {
  return {x.value + y.value, std::max(x.depth, y.depth) + 1};
}

// The deepest chain of blends behind any result point of c refined at X.
int blend_depth(const fixture::Curve& c, const std::vector<double>& X) {
  std::vector<Tracked> P, Q((c.nc + X.size()) * c.dim);
  for (double p : c.P) P.push_back({p, 0});
  std::vector<double> Kr(c.K.size() + X.size());
  insert_knots(c.d, Columns<const Tracked>{P.data(), c.dim}, c.dim, c.nc - 1, c.K.data(),
               X.data(), static_cast<int>(X.size()), Columns<Tracked>{Q.data(), c.dim}, Kr.data());
  int depth = 0;
  for (const Tracked& q : Q) depth = std::max(depth, q.depth);
  return depth;
}

// Every result point's chain of blends is at most m (accuracy.h) long, on random curves of
// every knot class refined at every kind of new knots; and m is reached.
TEST_F(RefineKnotsTest, ChainsOfBlendsAreAtMostTheDepthBound) {
  knots::Random r{20270615};
  int reached = 0;
  for (const knots::Group& g : knots::groups(0, true)) {
    for (int n = 0; n < 12; ++n) {
      const fixture::Curve c = knots::curve_of(r, g);
      const std::vector<double> X = accuracy::new_knots(r, c, n);
      const int depth = blend_depth(c, X);
      const int m = accuracy::blend_depth_bound(c.d, c.K, X);
      EXPECT_LE(depth, m) << g.what << ", curve " << n << ", degree " << c.d;
      reached += depth == m;
      // One new knot in each span, none equal to an old knot: an old knot stands strictly
      // between any two, so m <= d, as the help says.
      const bool apart = std::none_of(X.begin(), X.end(), [&c](double x) {
        return std::count(c.K.begin(), c.K.end(), x) > 0;
      });
      if (n % 6 == 1 && apart) {
        EXPECT_LE(m, c.d) << g.what << ", curve " << n;
      }
    }
  }
  EXPECT_GT(reached, 0);
}

// The refined control points of random curves of every knot class (spans shorter than the
// smallest normal double among them), degree 0 to 30, at every kind of new knots, within
// the proven 8 m u M (1 + 8 m u) (accuracy.h) of the long-double reference, wherever their
// basis function is not empty. The largest error is printed in units of m u M; it must not
// vanish, or the reference would be the code under test.
TEST_F(RefineKnotsTest, ControlPointsAreWithinTheProvenBoundOfTheExactRefinement) {
  knots::Random r{20270616};
  long double worst = 0;
  for (const knots::Group& g : knots::groups(0, true)) {
    for (int n = 0; n < 12; ++n) {
      const fixture::Curve c = knots::curve_of(r, g);
      int m = 0;
      const std::vector<double> X = accuracy::new_knots(r, c, n);
      const accuracy::Errors e = accuracy::refinement_errors(c, X, &m);
      EXPECT_TRUE(e.first_above.empty()) << g.what << ", curve " << n << ", degree " << c.d
                                          << ", m = " << m << ": above the bound at "
                                          << e.first_above;
      if (m > 0) worst = std::fmax(worst, e.in_units / m);
    }
  }
  std::printf("largest error of a refined point: %.2Lf m u M (the bound: 8 m u M)\n", worst);
  EXPECT_GT(worst, 0.5L);
  // Subnormal control points, where the blends' products round to the subnormal grid.
  for (int n = 0; n < 60; ++n) {
    fixture::Curve c = knots::curve_of(r, knots::groups(0)[n % 9]);
    for (double& p : c.P) p *= 0x1p-1070;
    int m = 0;
    const accuracy::Errors e = accuracy::refinement_errors(c, accuracy::new_knots(r, c, n), &m);
    EXPECT_TRUE(e.first_above.empty()) << "subnormal points, curve " << n << ", degree " << c.d
                                        << ", m = " << m << ": above the bound at "
                                        << e.first_above;
  }
}

}  // namespace
