// SPDX-License-Identifier: BSD-3-Clause
// The derivative worker on plain arrays, against the recording allocator.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "plugins/curvediff/derivative_curve.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fixtures.h"
#include "support/numbers.h"
#include "support/value_checks.h"
#include "support/worker_checks.h"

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

}  // namespace
