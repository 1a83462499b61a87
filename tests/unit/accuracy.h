// SPDX-License-Identifier: BSD-3-Clause
// The accuracy that the helps of curvepoint, curvediff and curverefine state, as proven
// bounds, and the errors of their workers against long-double references: the unit tests
// check the bounds, bench/point_accuracy prints the largest errors found. No test
// framework here.
//
// u = 2^-53 is the unit roundoff (eps / 2). Long double has a 64-bit significand and an
// exponent range that holds every product and quotient of doubles, so the references
// carry their own few roundings of 2^-64 each, and no underflow.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "plugins/curvediff/derivative_curve.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "plugins/curverefine/refine_knots.h"
#include "support/fixtures.h"
#include "unit/knot_classes.h"

namespace accuracy {

constexpr long double kUnit = 0x1p-53L;

// The largest error found, in units of the measure's scale (see each function), and a
// description of the first value above its bound, empty where none is.
struct Errors {
  long double in_units = 0;
  std::string first_above;
};

inline void note(Errors& e, bool within, const char* format, int i, int k, double got,
                 long double exact) {
  if (within || !e.first_above.empty()) return;
  char text[160];
  std::snprintf(text, sizeof text, format, i, k, got, exact);
  e.first_above = text;
}

// ---- curvepoint --------------------------------------------------------------------

// |R - exact| <= g M with g = 7 d u / (1 - 7 d u), M the largest magnitude of the
// coordinate among the span's d + 1 control points. Within the range every term of the
// basis recurrence is non-negative, so no rounding is magnified: each N[j] carries at most
// 6d - 1 roundings (the differences and their sum, the division, the product and the sum
// of each step; the weights of the recurrence that takes over for spans shorter than the
// smallest normal double likewise), and the sum from +0.0 in order of increasing j adds at
// most d + 1 to each term. Underflow adds at most (d + 1)^2 (W + 1) M 2^-1075 + (d + 1)
// 2^-1075, W the width of the knots: an underflowing quotient's error times a difference
// of at most W, at most 2j such at step j, carried over with weights summing to 1.
inline long double point_bound(int d, long double M, long double W) {
  const long double g = 7.0L * d * kUnit / (1 - 7.0L * d * kUnit);
  const long double underflow = ((d + 1.0L) * (d + 1) * (W + 1) * M + d + 1) * 0x1p-1075L;
  return g * M + underflow;
}

// The span the reference evaluates u on, as the worker does: the last non-empty span
// within d..nc-1 that begins at or below u.
inline int reference_span(const fixture::Curve& c, double u) {
  int s = c.d;
  for (int i = c.d; i < c.nc; ++i)
    if (c.K[i] <= u && c.K[i] < c.K[i + 1]) s = i;
  return s;
}

// Coordinate k of c at u, within [K[d], K[nc]], by de Boor's algorithm in long double on
// span s: d rounds of blends with weights in [0, 1], a few roundings of 2^-64 each.
inline long double reference_point(const fixture::Curve& c, int s, int k, double u) {
  std::vector<long double> x(c.d + 1);
  for (int j = 0; j <= c.d; ++j) x[j] = c.P[(s - c.d + j) * c.dim + k];
  for (int r = 1; r <= c.d; ++r)
    for (int j = c.d; j >= r; --j) {
      const int i = s - c.d + j;
      const long double a = (static_cast<long double>(u) - c.K[i]) /
                            (static_cast<long double>(c.K[i + c.d - r + 1]) - c.K[i]);
      x[j] = a * x[j] + (1 - a) * x[j - 1];
    }
  return x[c.d];
}

// The points of c at U, within [K[d], K[nc]], against reference_point; in units of u M.
inline Errors point_errors(const fixture::Curve& c, const std::vector<double>& U) {
  std::vector<double> R(static_cast<std::size_t>(c.dim) * U.size());
  evaluate_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), U.data(), static_cast<int>(U.size()),
                 R.data());
  const long double W = static_cast<long double>(c.K.back()) - c.K.front();
  Errors e;
  for (std::size_t i = 0; i < U.size(); ++i) {
    const int s = reference_span(c, U[i]);
    for (int k = 0; k < c.dim; ++k) {
      long double M = 0;
      for (int j = s - c.d; j <= s; ++j) M = std::fmax(M, std::fabs(c.P[j * c.dim + k]));
      const double got = R[i * c.dim + k];
      const long double x = reference_point(c, s, k, U[i]);
      const long double error = std::fabs(got - x);
      const long double slack = 8.0L * (c.d + 1) * 0x1p-64L * M;
      note(e, error <= point_bound(c.d, M, W) + slack,
           "at parameter %d, coordinate %d: %.17g for %.17Lg", static_cast<int>(i), k, got, x);
      if (M > 0) e.in_units = std::fmax(e.in_units, error / (kUnit * M));
    }
  }
  return e;
}

// ---- curvediff ---------------------------------------------------------------------

// Each element of Q within 4u / (1 - 4u) of the exact d (P[i+1] - P[i]) / (K[i+d+1] -
// K[i+1]) relative to it (the two differences, the division and the product each round
// once; where the factor overflows, it is formed 2^128 times smaller with the same
// roundings), plus 2^-1075 where the product underflows; Inf where the exact point exceeds
// the largest double. Zero-length stretches, whose points are Inf and NaN, are skipped. In
// units of u times the exact point's magnitude, over the normal ones.
inline Errors derivative_errors(const fixture::Curve& c) {
  const long double g = 4 * kUnit / (1 - 4 * kUnit) + 0x1p-61L;  // and the reference's
  std::vector<double> Q(static_cast<std::size_t>(c.dim) * (c.nc - 1));
  std::vector<double> Kd(c.K.size() - 2);
  derivative_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), static_cast<int>(c.K.size()),
                   Q.data(), Kd.data());
  Errors e;
  for (int i = 0; i + 1 < c.nc; ++i) {
    const long double stretch = static_cast<long double>(c.K[i + c.d + 1]) - c.K[i + 1];
    for (int k = 0; k < c.dim && stretch > 0; ++k) {
      const long double exact =
          c.d * (static_cast<long double>(c.P[(i + 1) * c.dim + k]) - c.P[i * c.dim + k]) /
          stretch;
      const double got = Q[i * c.dim + k];
      const long double error = std::fabs(got - exact);
      const bool beyond = std::fabs(exact) > DBL_MAX;
      note(e, beyond ? got == (exact > 0 ? HUGE_VAL : -HUGE_VAL)
                     : error <= g * std::fabs(exact) + 0x1p-1075L,
           "point %d, coordinate %d: %.17g for %.17Lg", i, k, got, exact);
      if (std::fabs(exact) >= DBL_MIN && !beyond)
        e.in_units = std::fmax(e.in_units, error / (kUnit * std::fabs(exact)));
    }
  }
  return e;
}

// ---- curverefine -------------------------------------------------------------------

// The bound rests on the blend depth: each result point is a chain of blends
// a x + (1 - a) y, each of which adds at most 8 u M (M the largest magnitude of the
// coordinate in P) to the errors of x and y: 6 u M from the weight a (three roundings,
// times |x - y| <= 2M), u M from 1 - a, 2 u M from the products and the sum; it carries
// those errors over with weights summing to at most 1 + u. The sweep blends a point at most
// once per new knot, at the offsets -d..-1 from the knot's place k, and between new knots
// X[j0] and X[j1] on one chain the place moves by one more than the point for each old
// knot it passes. So a chain holds at most m blends: the most new knots X[j0..j1] with
// fewer than d old knots strictly between X[j0] and X[j1]. The bound: 8 m u M (1 + 8 m u),
// plus m 2^-1074 where the products fall below the smallest normal double (2^-1075 each;
// a weight's own underflow adds less than 2^-1073 M).
inline int blend_depth_bound(int d, const std::vector<double>& K, const std::vector<double>& X) {
  int m = 0;
  for (std::size_t j0 = 0; j0 < X.size(); ++j0)
    for (std::size_t j1 = j0; j1 < X.size(); ++j1) {
      const auto between = std::count_if(K.begin(), K.end(), [&](double k) {
        return X[j0] < k && k < X[j1];
      });
      if (between < d) m = std::max(m, static_cast<int>(j1 - j0 + 1));
    }
  return m;
}

// The control points of c refined at X by inserting one knot at a time in long double
// (Boehm's insertion), an algorithm of its own: at most nx blends of 64-bit significands
// on any chain.
inline std::vector<long double> reference_refinement(const fixture::Curve& c,
                                                     const std::vector<double>& X) {
  std::vector<long double> P(c.P.begin(), c.P.end());
  std::vector<double> K = c.K;
  int nc = c.nc;
  for (double x : X) {
    // The span of x: the last non-empty one with K[s] <= x, within d..nc-1.
    int s = c.d;
    for (int i = c.d; i < nc; ++i)
      if (K[i] <= x && K[i] < K[i + 1]) s = i;
    std::vector<long double> Q(static_cast<std::size_t>(nc + 1) * c.dim);
    for (int i = 0; i <= nc; ++i)
      for (int k = 0; k < c.dim; ++k) {
        const auto at = [&](int j) { return P[static_cast<std::size_t>(j) * c.dim + k]; };
        long double q;
        if (i <= s - c.d) {
          q = at(i);
        } else if (i > s) {
          q = at(i - 1);
        } else {
          const long double a = (static_cast<long double>(x) - K[i]) /
                                (static_cast<long double>(K[i + c.d]) - K[i]);
          q = a * at(i) + (1 - a) * at(i - 1);
        }
        Q[static_cast<std::size_t>(i) * c.dim + k] = q;
      }
    K.insert(K.begin() + s + 1, x);
    P = Q;
    ++nc;
  }
  return P;
}

// New knots for c, of one of the kinds users insert: one; one in each span; many in one
// span; values of the knots already there; a run one ulp apart; both ends of the range.
inline std::vector<double> new_knots(knots::Random& r, const fixture::Curve& c, int kind) {
  const double low = c.K[c.d], high = c.K[c.nc];
  std::vector<int> spans;
  for (int s = c.d; s < c.nc; ++s)
    if (c.K[s] < c.K[s + 1]) spans.push_back(s);
  auto inside = [&](int s) { return c.K[s] + r.unit() * (c.K[s + 1] - c.K[s]); };
  auto any_span = [&] { return spans[r.below(static_cast<int>(spans.size()))]; };
  std::vector<double> X;
  switch (kind % 6) {
    case 0: X.push_back(low + r.unit() * (high - low)); break;
    case 1: for (int s : spans) X.push_back(inside(s)); break;
    case 2: {
      const int s = any_span();
      for (int k = r.from(2, 40); k > 0; --k) X.push_back(inside(s));
      break;
    }
    case 3:
      for (int k = r.from(1, c.d + 1); k > 0; --k) X.push_back(c.K[r.from(c.d, c.nc)]);
      break;
    case 4: {
      double x = inside(any_span());
      for (int k = r.from(2, 30); k > 0 && x <= high; --k, x = std::nextafter(x, 2 * high + 1))
        X.push_back(x);
      break;
    }
    default: X = {low, low, high}; break;
  }
  std::sort(X.begin(), X.end());
  return X;
}

// The control points of c refined at X against reference_refinement, wherever their basis
// function is not empty (a point whose basis function is empty plays no part in the curve,
// and the two algorithms leave it different values); in units of u M, and its m.
inline Errors refinement_errors(const fixture::Curve& c, const std::vector<double>& X, int* m) {
  const int nc = c.nc + static_cast<int>(X.size());
  std::vector<double> Q(static_cast<std::size_t>(c.dim) * nc), Kr(c.K.size() + X.size());
  refine_knots(c.d, c.P.data(), c.dim, c.nc, c.K.data(), static_cast<int>(c.K.size()),
               X.empty() ? nullptr : X.data(), static_cast<int>(X.size()), Q.data(), Kr.data());
  const std::vector<long double> exact = reference_refinement(c, X);
  *m = blend_depth_bound(c.d, c.K, X);
  const long double mu = *m * kUnit;
  Errors e;
  for (int k = 0; k < c.dim; ++k) {
    long double M = 0;
    for (int i = 0; i < c.nc; ++i) M = std::fmax(M, std::fabs(c.P[i * c.dim + k]));
    const long double bound =
        8 * mu * M * (1 + 8 * mu) + *m * 0x1p-1074L + 8 * X.size() * 0x1p-64L * M;
    for (int i = 0; i < nc; ++i) {
      if (Kr[i] == Kr[i + c.d + 1]) continue;
      const std::size_t at = static_cast<std::size_t>(i) * c.dim + k;
      const long double error = std::fabs(Q[at] - exact[at]);
      note(e, error <= bound, "point %d, coordinate %d: %.17g for %.17Lg", i, k, Q[at],
           exact[at]);
      if (M > 0) e.in_units = std::fmax(e.in_units, error / (kUnit * M));
    }
  }
  return e;
}

}  // namespace accuracy
