// SPDX-License-Identifier: BSD-3-Clause
// The derivative worker on plain arrays, against the recording allocator.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "plugins/curvediff/derivative_curve.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fingerprints.h"
#include "support/fixtures.h"
#include "support/numbers.h"
#include "support/value_checks.h"
#include "support/worker_checks.h"
#include "unit/accuracy.h"
#include "unit/knot_classes.h"

using standin::Service;

namespace {

using numbers::kInf, numbers::kNaN;

struct Derivative {
  std::vector<double> Q;
  std::vector<double> K;
};

// The worker's results, after checking that it wrote each element and nothing past them.
Derivative differentiate(const fixture::Curve& c) {
  const size_t points = static_cast<size_t>(c.dim) * (c.nc - 1);
  const size_t knots = c.K.size() - 2;
  std::vector<double> Q = worker::result_buffer(points);
  std::vector<double> K = worker::result_buffer(knots);
  derivative_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), static_cast<int>(c.K.size()),
                   Q.data(), K.data());
  worker::expect_filled(Q, "a control point");
  worker::expect_filled(K, "a knot");
  return {Q, K};
}

// Some stretch K[i+1] < K[i+d+1] so short that d / (K[i+d+1] - K[i+1]) overflows.
bool factor_overflows(const fixture::Curve& c) {
  for (int i = 0; i + 1 < c.nc; ++i) {
    const double stretch = c.K[i + c.d + 1] - c.K[i + 1];
    if (stretch > 0 && std::isinf(c.d / stretch)) return true;
  }
  return false;
}

using DerivativeCurveTest = AllocatorTest;

TEST_F(DerivativeCurveTest, WorkedExamplesAreExact) {
  struct Case {
    const char* what;
    fixture::Curve curve;
    std::vector<double> Q;
    std::vector<double> K;
  };
  const Case cases[] = {
      {"quadratic arc", fixture::arc(), {2, 4, 2, -4}, {0, 0, 1, 1}},
      // Factors 20/3, 2 and 20/7, formed as the worker forms them.
      {"non-uniform knots", fixture::uneven_quadratic(),
       {2.0 / (0.3 - 0.0) * (1.0 - 0.0), 4, 2.0 / (1.0 - 0.3) * (4.0 - 3.0)},
       {0, 0, 0.3, 1, 1}},
      {"one segment", fixture::line_segment(), {1.5, 3}, {0, 2}},
      // Knot 0.5 twice at degree 1: the factor of the middle point is +Inf.
      {"double interior knot", fixture::double_knot_line(), {4, 2, kNaN, kInf, 6, 0},
       {0, 0.5, 0.5, 1}},
      {"no coordinates", fixture::without_coordinates(fixture::arc()), {}, {0, 0, 1, 1}},
      // Extra knots and a degree that does not fit them: the knot result follows nk.
      {"knot count from nk alone", {1, 1, 3, {0, 1, 3}, {0, 0, 1, 2, 2, 5, 9}}, {1, 2},
       {0, 1, 2, 2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Derivative r = differentiate(c.curve);
    EXPECT_TRUE(same_values(r.Q, c.Q));
    EXPECT_EQ(r.K, c.K);
  }
}

// Stretches so short that d / (K[i+d+1] - K[i+1]) overflows, subnormal or not: the
// products as if the exponent had no limit, exact here (powers of two), Inf only where the
// point exceeds the largest double, 0 where the two points are equal.
TEST_F(DerivativeCurveTest, StretchesWhoseFactorOverflowsGiveTheExactPoints) {
  struct Case {
    const char* what;
    fixture::Curve curve;
    std::vector<double> Q;
  };
  const Case cases[] = {
      {"one subnormal step", {1, 1, 2, {0, 0x1p-1000}, {0, 0, 0x1p-1074, 0x1p-1074}}, {0x1p74}},
      {"a normal stretch at degree 8",
       {8, 1, 9, {0, 0x1p-100, 0x1p-100, 0x1p-100, 0x1p-100, 0x1p-100, 0x1p-100, 0x1p-100, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1p-1022, 0x1p-1022, 0x1p-1022, 0x1p-1022, 0x1p-1022,
         0x1p-1022, 0x1p-1022, 0x1p-1022, 0x1p-1022}},
       {0x1p925, 0, 0, 0, 0, 0, 0, -0x1p925}},
      {"equal points, a point beyond the largest double, a negative difference",
       {1, 3, 2, {1, 0, 0, 1, 1, -0x1p-1000}, {0, 0, 0x1p-1074, 0x1p-1074}}, {0, kInf, -0x1p74}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_values(differentiate(c.curve).Q, c.Q));
  }
}

// The zero-length stretch spoils only its own control point.
TEST_F(DerivativeCurveTest, FullMultiplicityKnotSpoilsOnlyItsPoint) {
  fixture::Curve c = fixture::cubic_2d();
  c.K = {0, 0, 0, 0, 1, 1, 1, 1, 2.25, 3, 3, 3};  // knot 1 four times: K[4..7]
  const Derivative r = differentiate(c);
  for (int i = 0; i < c.nc - 1; ++i) {
    for (int j = 0; j < c.dim; ++j) {
      const double q = r.Q[i * c.dim + j];
      EXPECT_EQ(std::isfinite(q), i != 3) << i;
    }
  }
}

// Within each span the curve is a polynomial of degree d, so a central difference with a
// small step matches the derivative curve up to h^2/6 of the third derivative.
TEST_F(DerivativeCurveTest, MatchesCentralDifferencesOfThePoints) {
  const double kStep = 1e-5;
  const double kTolerance = 1e-6;  // relative to the curve's scale: truncation and rounding
  std::mt19937 rng(20240611);
  std::vector<fixture::Curve> curves = {fixture::quadratic(), fixture::cubic_2d(),
                                        fixture::cubic_3d()};
  for (int i = 0; i < 60; ++i) curves.push_back(fixture::random_curve(rng, 1, 5, false));
  std::uniform_real_distribution<double> within(0.1, 0.9);
  for (size_t n = 0; n < curves.size(); ++n) {
    const fixture::Curve& c = curves[n];
    SCOPED_TRACE(::testing::Message() << "curve " << n << ", degree " << c.d);
    const Derivative r = differentiate(c);
    std::vector<double> U;
    for (int s = c.d; s < c.nc; ++s)
      if (c.K[s] < c.K[s + 1])
        for (int k = 0; k < 3; ++k) U.push_back(c.K[s] + within(rng) * (c.K[s + 1] - c.K[s]));
    std::vector<double> below(U), above(U);
    for (size_t k = 0; k < U.size(); ++k) below[k] -= kStep, above[k] += kStep;
    const int nu = static_cast<int>(U.size());
    std::vector<double> D(c.dim * U.size()), lo(D.size()), hi(D.size());
    evaluate_curve(c.d - 1, r.Q.data(), c.dim, c.nc - 1, r.K.data(), U.data(), nu, D.data());
    evaluate_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), below.data(), nu, lo.data());
    evaluate_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), above.data(), nu, hi.data());
    double scale = 1.0;
    for (double x : D) scale = std::fmax(scale, std::fabs(x));
    for (size_t k = 0; k < D.size(); ++k)
      EXPECT_NEAR(D[k], (hi[k] - lo[k]) / (2 * kStep), kTolerance * scale) << U[k / c.dim];
  }
}

// The views over P and Q and nothing else, Q's released first.
TEST_F(DerivativeCurveTest, TakesOnlyTheTwoViews) {
  const fixture::Curve c = fixture::cubic_3d();
  differentiate(c);
  const auto& calls = standin::recorded();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].service, Service::Malloc);
  EXPECT_EQ(calls[0].size, c.nc * sizeof(double*));
  EXPECT_EQ(calls[1].service, Service::Malloc);
  EXPECT_EQ(calls[1].size, (c.nc - 1) * sizeof(double*));
  EXPECT_EQ(calls[2].service, Service::Free);
  EXPECT_EQ(calls[2].subject, calls[1].subject);
  EXPECT_EQ(calls[3].service, Service::Free);
  EXPECT_EQ(calls[3].subject, calls[0].subject);
}

// ---- Today's bits ------------------------------------------------------------------

// Wherever every knot difference is zero or a normal double and no factor d / (K[i+d+1] -
// K[i+1]) of a stretch of positive length overflows, the derivative is that of the stated
// operation order, bit for bit, its Inf and NaN at zero-length stretches too: fingerprints
// recorded before the factor learnt to take such stretches, one per fixture and one per
// group of six random curves.
TEST_F(DerivativeCurveTest, NormalKnotSpacingKeepsTheStatedOrdersBits) {
  const std::vector<std::uint64_t> recorded = {
    0x469e7478cd4c0e88ull, 0xf4c0233fbe610658ull, 0xce1c602048a57405ull,
    0x7355a2062363c42bull, 0x4fc7a2a17b23aaa0ull, 0x0dde19dfa702a355ull,
    0xaf6e270dd91c0f81ull, 0xa230c042ae0f87c8ull, 0x29f63cc824335078ull,
    0x090f12c74d6ee2a8ull, 0x6d8ba1f4675d85d5ull, 0xe378536f89ed9667ull,
    0xe4af2937dc423c57ull, 0xd1358d59ffc300c1ull, 0xaa618eb341481510ull,
    0x67ea6671817dd99cull, 0x7cb9821969605563ull, 0xd51b04d9cee68240ull,
    0x8ef8459280e2a619ull, 0xcda80f62e9edfe1cull, 0xb7140fab97e48991ull,
    0x0f698ebd4c49a5a4ull, 0x412aa4e303680fefull, 0x09567e00e57e9ce6ull,
    0x8e212436e44894eeull, 0xea2b35ff5ef9d4b8ull, 0xe4542c1cf5eff928ull,
    0x5f1842fee457b880ull, 0x62f359776dc679f5ull, 0x0d8caf25cc15ce0full,
    0x4aa3b5e0a921b979ull, 0x7e45e8c185d80332ull, 0x7b6393f3cdb12c7eull,
    0x51f733dde5db30daull, 0x0e295e9a9acf1846ull, 0xafc82ad0893fa71eull,
    0x096f37805058fc49ull,
  };
  knots::Random r{20270612};
  fingerprints::Now now;
  std::vector<std::string> names;
  auto add = [&](const std::string& name, const std::vector<fixture::Curve>& curves) {
    std::uint64_t h = knots::bits_hash({});
    for (const fixture::Curve& c : curves) {
      const Derivative dc = differentiate(c);
      h = knots::bits_hash(dc.K, knots::bits_hash(dc.Q, h));
    }
    names.push_back(name);
    now.push_back(h);
  };
  const fixture::Curve fixtures[] = {
      fixture::quadratic(), fixture::polyline(), fixture::arc(), fixture::cubic_2d(),
      fixture::cubic_3d(), fixture::cubic_one_knot(), fixture::uneven_quadratic(),
      fixture::line_segment(), fixture::double_knot_line(), fixture::quartic_one_knot(),
      fixture::cubic_full_knot(), fixture::close_knots(7), fixture::bezier(20)};
  for (const fixture::Curve& c : fixtures) add("fixture of degree " + std::to_string(c.d), {c});
  for (const knots::Group& g : knots::groups(1)) {
    std::vector<fixture::Curve> curves;
    while (curves.size() < 6) {
      fixture::Curve c = knots::curve_of(r, g);
      if (knots::normal_differences(c.K) && !factor_overflows(c)) curves.push_back(std::move(c));
    }
    add(std::string(g.what) + ", degree " + std::to_string(g.low) + " to " +
            std::to_string(g.high),
        curves);
  }
  fingerprints::expect_recorded("derivatives", recorded, now,
                                [&names](size_t i) { return names[i]; });
}

// ---- Accuracy ----------------------------------------------------------------------

// The derivative points of random curves of every knot class, spans shorter than the
// smallest normal double among them, within the proven bound (accuracy.h) of the exact
// ones formed in long double. The largest error must not vanish, or the reference would be
// the code under test.
TEST_F(DerivativeCurveTest, PointsAreWithinTheProvenBoundOfTheExactDerivative) {
  knots::Random r{20270614};
  long double worst = 0;
  for (const knots::Group& g : knots::groups(1, true)) {
    for (int n = 0; n < 8; ++n) {
      const fixture::Curve c = knots::curve_of(r, g);
      const accuracy::Errors e = accuracy::derivative_errors(c);
      EXPECT_TRUE(e.first_above.empty()) << g.what << ", curve " << n << ", degree " << c.d
                                          << ": above the bound at " << e.first_above;
      worst = std::fmax(worst, e.in_units);
    }
  }
  std::printf("largest relative error of a derivative point: %.2Lf u (the bound: 4 u)\n", worst);
  EXPECT_GT(worst, 0.5L);
}

}  // namespace
