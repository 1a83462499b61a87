// SPDX-License-Identifier: BSD-3-Clause
// The point-evaluation worker on plain arrays, against the recording allocator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "plugins/curvepoint/evaluate_curve.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fingerprints.h"
#include "support/fixtures.h"
#include "support/numbers.h"
#include "support/oracle.h"
#include "support/value_checks.h"
#include "support/worker_checks.h"
#include "unit/accuracy.h"
#include "unit/knot_classes.h"

using standin::Service;

namespace {

using EvaluateCurveTest = AllocatorTest;

TEST_F(EvaluateCurveTest, WorkedExamplesAreExact) {
  struct Case {
    fixture::Curve curve;
    std::vector<double> U;
    std::vector<double> R;
  };
  const Case cases[] = {
      {fixture::quadratic(), {0, 0.5, 1, 3}, {0, 0, 1, 1.625, 2, 2.5, 5, 0}},
      {fixture::polyline(), {0, 0.5, 1, 1.5, 2}, {0, 0, 0.5, 0.5, 1, 1, 1.5, 0.5, 2, 0}},
      // Degree 0: the control point of the span, the last one at the end parameter.
      {fixture::steps(), {0, 0.5, 1, 2.5, 3}, {10, 10, 20, 30, 30}},
      // Outside the range, the end pieces extended: the line through its end points.
      {fixture::polyline(), {-1, 3}, {-1, -1, 3, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.curve.d);
    EXPECT_EQ(worker::points(c.curve, c.U), c.R);
  }
}

TEST_F(EvaluateCurveTest, ClampedEndsGiveTheEndControlPoints) {
  for (const fixture::Curve& c : {fixture::cubic_2d(), fixture::cubic_3d()}) {
    const std::vector<double> R = worker::points(c, {c.K[c.d], c.K[c.nc]});
    const std::vector<double> first(c.P.begin(), c.P.begin() + c.dim);
    const std::vector<double> last(c.P.end() - c.dim, c.P.end());
    EXPECT_EQ(std::vector<double>(R.begin(), R.begin() + c.dim), first);
    EXPECT_EQ(std::vector<double>(R.begin() + c.dim, R.end()), last);
  }
}

TEST_F(EvaluateCurveTest, RepeatedAndUnsortedParametersGiveTheSamePoints) {
  const fixture::Curve c = fixture::cubic_3d();
  const std::vector<double> once = worker::points(c, {2.0, 0.7});
  const std::vector<double> mixed = worker::points(c, {0.7, 2.0, 0.7, 2.0});
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(mixed[k], once[3 + k]);
    EXPECT_EQ(mixed[6 + k], once[3 + k]);
    EXPECT_EQ(mixed[3 + k], once[k]);
  }
}

// The first and the last knot play no part for d >= 1.
TEST_F(EvaluateCurveTest, OuterKnotsDoNotMatter) {
  fixture::Curve c = fixture::cubic_2d();
  const std::vector<double> U = {0, 0.25, 1, 2.9, 3};
  const std::vector<double> R = worker::points(c, U);
  c.K.front() = -7;
  c.K.back() = 12;
  EXPECT_EQ(worker::points(c, U), R);
}

TEST_F(EvaluateCurveTest, AtEveryKnotAndJustBelowMatchesTheRecursion) {
  const double kTolerance = 1e-12;  // coordinates up to 11; different summation order
  const fixture::Curve c = fixture::cubic_3d();
  std::vector<double> U;
  for (int i = c.d; i < c.nc; ++i) {
    U.push_back(c.K[i]);
    if (i > c.d) U.push_back(std::nextafter(c.K[i], -1.0));
  }
  const std::vector<double> R = worker::points(c, U);
  for (size_t i = 0; i < U.size(); ++i) {
    const std::vector<double> x = oracle::point(c.d, c.P, c.dim, c.nc, c.K, U[i]);
    for (int k = 0; k < c.dim; ++k) EXPECT_NEAR(R[i * c.dim + k], x[k], kTolerance) << U[i];
  }
}

TEST_F(EvaluateCurveTest, NaNParameterGivesNaNColumn) {
  const std::vector<double> R = worker::points(fixture::quadratic(), {numbers::kNaN});
  EXPECT_TRUE(same_values(R, {numbers::kNaN, numbers::kNaN}));
}

// Views over P and R, then N; two arrays per parameter; N, the R view, the P view back.
TEST_F(EvaluateCurveTest, AllocatesThreePlusTwoPerParameterInOrder) {
  const fixture::Curve c = fixture::quadratic();
  const std::vector<double> U = {0.5, 1.5, 2.5};
  std::vector<double> R(c.dim * U.size());
  evaluate_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), U.data(), 3, R.data());
  const auto& calls = standin::recorded();
  ASSERT_EQ(calls.size(), 2u * (3 + 2 * U.size()));
  const void* view_p = calls[0].subject;
  const void* view_r = calls[1].subject;
  EXPECT_EQ(calls[0].size, 5 * sizeof(double*));
  EXPECT_EQ(calls[1].size, 3 * sizeof(double*));
  EXPECT_EQ(calls[2].size, 3 * sizeof(double));
  for (size_t i = 0; i < U.size(); ++i) {
    const standin::Event* e = &calls[3 + 4 * i];
    EXPECT_EQ(e[0].service, Service::Malloc);
    EXPECT_EQ(e[1].service, Service::Malloc);
    EXPECT_EQ(e[2].subject, e[0].subject);
    EXPECT_EQ(e[3].subject, e[1].subject);
  }
  const size_t end = 3 + 4 * U.size();
  EXPECT_EQ(calls[end].subject, calls[2].subject);
  EXPECT_EQ(calls[end + 1].subject, view_r);
  EXPECT_EQ(calls[end + 2].subject, view_p);
}

TEST_F(EvaluateCurveTest, NoRowsOrNoParametersWriteNothing) {
  fixture::Curve c = fixture::quadratic();
  c.dim = 0;
  const std::vector<double> U = {0.5, 1.5};
  evaluate_curve(c.d, c.P.data(), 0, c.nc, c.K.data(), U.data(), 2, nullptr);
  EXPECT_EQ(standin::recorded().size(), 2u * (3 + 4));  // basis values still computed
  standin::clear_record();
  double untouched = 42.0;
  evaluate_curve(2, c.P.data(), 2, c.nc, c.K.data(), nullptr, 0, &untouched);
  EXPECT_EQ(untouched, 42.0);
  EXPECT_EQ(standin::recorded().size(), 6u);
}

// ---- Today's bits ------------------------------------------------------------------

// Wherever every knot difference is zero or a normal double, the points are those of the
// stated operation order, bit for bit, inside the range and outside it, at the infinities
// and NaN: fingerprints recorded before the recurrence learnt to take spans shorter than
// the smallest normal double, one per fixture and one per group of six random curves.
TEST_F(EvaluateCurveTest, NormalKnotSpacingKeepsTheStatedOrdersBits) {
  const std::vector<std::uint64_t> recorded = {
    0x448fbf1c284b671full, 0x4838b2f6be115bc4ull, 0xbd1ed4616797c241ull,
    0xc23f39e68b92ae57ull, 0x23d3cbac9db905cdull, 0x9e99633c985d1a38ull,
    0x23273e826caf5e71ull, 0x3f2c7c24b023f464ull, 0xc6efde0a729fa871ull,
    0xf202749d6bd19527ull, 0xf397645c9a62e2b3ull, 0x946d143c046d4c11ull,
    0x24d223815034223aull, 0x20a6bc119ddc58cbull, 0x9d4aff706ed640adull,
    0x40552b3198da240eull, 0xfe2d2eb160d3f298ull, 0x418780f5a9e2a09full,
    0xfa246b5c30685796ull, 0x7dfcf4b030950853ull, 0x614844e5a4fcc3fcull,
    0xde73aeac85ab6d51ull, 0xbbf8689cca67d28aull, 0xe4e434ca54ee5236ull,
    0xa706b497a3acf600ull, 0x15e863c75e15bb02ull, 0x9ab52caddc394b3bull,
    0x2ade56e87feb28bcull, 0xed82707c6ac0e71full, 0x2fe5f832a7ecf77aull,
    0x38bccc375c9f6191ull, 0x92a4b696fcee10f1ull, 0xaab7a0dc82d090b9ull,
    0xa34e9081d7357ba1ull, 0x49847fc1ff701331ull, 0x70c12c94c9e7347full,
  };
  knots::Random r{20270611};
  fingerprints::Now now;
  std::vector<std::string> names;
  auto add = [&](const std::string& name, const std::vector<const fixture::Curve*>& curves) {
    std::uint64_t h = knots::bits_hash({});
    for (const fixture::Curve* c : curves) {
      std::vector<double> U = knots::within(r, *c);
      const std::vector<double> out = knots::outside(*c);
      U.insert(U.end(), out.begin(), out.end());
      h = knots::bits_hash(worker::points(*c, U), h);
    }
    names.push_back(name);
    now.push_back(h);
  };
  const fixture::Curve fixtures[] = {
      fixture::quadratic(), fixture::polyline(),  fixture::steps(),
      fixture::arc(),       fixture::cubic_2d(),  fixture::cubic_3d(),
      fixture::cubic_one_knot(), fixture::uneven_quadratic(), fixture::quartic_one_knot(),
      fixture::cubic_full_knot(), fixture::close_knots(7), fixture::bezier(20)};
  for (const fixture::Curve& c : fixtures) add("fixture of degree " + std::to_string(c.d), {&c});
  for (const knots::Group& g : knots::groups(0)) {
    std::vector<fixture::Curve> curves;
    while (curves.size() < 6) {
      fixture::Curve c = knots::curve_of(r, g);
      if (knots::normal_differences(c.K)) curves.push_back(std::move(c));
    }
    add(std::string(g.what) + ", degree " + std::to_string(g.low) + " to " +
            std::to_string(g.high),
        {&curves[0], &curves[1], &curves[2], &curves[3], &curves[4], &curves[5]});
  }
  fingerprints::expect_recorded("points", recorded, now, [&names](size_t i) { return names[i]; });
}

// ---- Accuracy ----------------------------------------------------------------------

// The points of random curves of every knot class, spans shorter than the smallest normal
// double among them, at degrees 0 to 30, within the proven bound (accuracy.h) of de Boor's
// algorithm in long double. The largest error is printed in units of d u M; it must not
// vanish, or the reference would be the code under test.
TEST_F(EvaluateCurveTest, PointsAreWithinTheProvenBoundOfTheExactCurve) {
  knots::Random r{20270613};
  long double worst = 0;
  for (const knots::Group& g : knots::groups(0, true)) {
    for (int n = 0; n < 8; ++n) {
      const fixture::Curve c = knots::curve_of(r, g);
      const accuracy::Errors e = accuracy::point_errors(c, knots::within(r, c));
      EXPECT_TRUE(e.first_above.empty()) << g.what << ", curve " << n << ", degree " << c.d
                                          << ": above the bound " << e.first_above;
      if (c.d > 0) worst = std::fmax(worst, e.in_units / c.d);
    }
  }
  std::printf("largest error of a point: %.2Lf d u M (the bound: 7 d u M)\n", worst);
  EXPECT_GT(worst, 1.0L);
  // Subnormal control points, where the products round to the subnormal grid.
  for (int n = 0; n < 60; ++n) {
    fixture::Curve c = knots::curve_of(r, knots::groups(0)[n % 9]);
    for (double& p : c.P) p *= 0x1p-1070;
    const accuracy::Errors e = accuracy::point_errors(c, knots::within(r, c));
    EXPECT_TRUE(e.first_above.empty()) << "subnormal points, curve " << n << ", degree " << c.d
                                        << ": above the bound " << e.first_above;
  }
}

}  // namespace
