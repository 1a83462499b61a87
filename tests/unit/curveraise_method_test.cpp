// SPDX-License-Identifier: BSD-3-Clause
// Which method curveraise's worker takes, and that it runs it: the published sweep, bit for
// bit, where d + t <= kExactBinomialDegree, every point is finite with max|P| within
// kTrustedScale and the sweep's bound is within the promise (or the sweep removes no knot);
// the stable method elsewhere. Each row names the method an input takes; its result holds
// that method's own bits, its end points are P's own and its knots those of the raise. And
// the early stop: given a limit, the sweep's bound stops at the first pass above it and
// runs to the end where it stays within.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/fixtures.h"
#include "support/numbers.h"
#include "unit/curveraise_support.h"

using raise_test::alone;
using raise_test::raise;
using raise_test::raised_knots;
using raise_test::same_bits;
using raise_test::sweep_bound;

namespace {

using CurveraiseMethod = AllocatorTest;

const double kRealmax = std::numeric_limits<double>::max();

// The cubic over 0 0 0 0 a 1 1 1 1: raised by 2, its sweep bound grows as a nears 0 (the
// removal weight is 1/a), and crosses the promise, 160, between these two.
fixture::Curve cubic_with_knot(double a) {
  fixture::Curve c = fixture::cubic_one_knot();
  c.K[4] = a;
  return c;
}
constexpr double kInside = 0.2128;
constexpr double kOutside = 0.2127;

// The cubic with a double knot, whose bound by 1 is within the promise, its points scaled so
// that their largest magnitude is m, with the sign given.
fixture::Curve cubic_scaled(double m, double sign) {
  fixture::Curve c = fixture::cubic_2d();
  const double largest = raise_test::largest_entry(c.P);
  for (double& x : c.P) x = sign * x / largest * m;
  return c;
}

fixture::Curve scaled(fixture::Curve c, double to) {
  const double largest = raise_test::largest_entry(c.P);
  for (double& x : c.P) x = x / largest * to;
  return c;
}

// The first knot vector of a fixed family whose bound by t meets a condition: degree d of
// the given parity by t (d + t within the sweep's reach, d and t up to 12 and 8), interior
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
              if (!condition(sweep_bound(c, t), accuracy_promise(d, t))) continue;
              for (int i = 0; i < 2 * c.nc; ++i) c.P.push_back(std::sin(1.0 + i));
              return Found{c, t};
            }
  return std::nullopt;
}

struct Row {
  std::string what;
  fixture::Curve curve;
  int t;
  RaisePath path;
  // Compared with the method run alone on the same points: not where the worker scales
  // them first and the scaling changes bits (at the ends of the double range).
  bool own_bits = true;
  // At a threshold: the row tells the methods apart only where their bits differ.
  bool threshold = false;
};

// The knot vectors of the family whose bound is exactly the promise, and at most half a
// unit above it, at odd and at even degree.
std::vector<Row> rows_at_the_promise() {
  auto at = [](double e, double promise) { return e == promise; };
  auto above = [](double e, double promise) { return e > promise && e <= promise + 0.5; };
  std::vector<Row> rows;
  for (int parity : {1, 0}) {
    const std::string degree = parity ? "odd degree" : "even degree";
    const std::optional<Found> in = first_in_family(parity, at);
    const std::optional<Found> out = first_in_family(parity, above);
    EXPECT_TRUE(in && out) << "the family holds no such knot vector";
    if (!in || !out) continue;
    rows.push_back({degree + ", bound at the promise", in->curve, in->t, RaisePath::Sweep, true,
                    true});
    rows.push_back({degree + ", bound just above the promise", out->curve, out->t,
                    RaisePath::Stable, true, true});
  }
  return rows;
}

std::vector<Row> rows() {
  using fixture::bezier;
  using fixture::close_knots;
  fixture::Curve with_nan = fixture::cubic_2d();
  with_nan.P[5] = numbers::kNaN;
  fixture::Curve with_inf = fixture::cubic_2d();
  with_inf.P[5] = numbers::kInf;
  const fixture::Curve zero = {3, 2, 5, std::vector<double>(10, 0.0), fixture::cubic_one_knot().K};
  fixture::Curve mixed = cubic_scaled(kRealmax, 1.0);
  for (size_t i = 0; i < mixed.P.size(); i += 3) mixed.P[i] = -mixed.P[i];
  fixture::Curve negative_zero_ends = close_knots(5);
  negative_zero_ends.P.front() = negative_zero_ends.P.back() = -0.0;
  const fixture::Curve tiny_quadratic{2, 1, 3, {0, 0x1p-1070, 3 * 0x1p-1070}, {0, 0, 0, 1, 1, 1}};
  const double below = std::nextafter(kTrustedScale, 0.0);
  const double above = std::nextafter(kTrustedScale, HUGE_VAL);
  using P = RaisePath;
  std::vector<Row> rows = {
      {"the documented cubic", fixture::cubic_one_knot(), 1, P::Sweep},
      {"the quartic with knot 1/4: its bound within the promise", fixture::quartic_one_knot(), 1,
       P::Sweep},
      {"the cubic with a double knot by 0", fixture::cubic_2d(), 0, P::Sweep},
      {"all points zero", zero, 2, P::Sweep},
      {"-0 at both ends, quadratic by 1", {2, 1, 3, {-0.0, 2, -0.0}, {0, 0, 0, 1, 1, 1}}, 1,
       P::Sweep},
      {"Bezier segment to degree 37", bezier(20), 17, P::Sweep},
      {"bound just within the promise", cubic_with_knot(kInside), 2, P::Sweep, true, true},
      {"bound just above the promise", cubic_with_knot(kOutside), 2, P::Stable, true, true},
      {"close knots, cubic by 1", close_knots(3), 1, P::Stable},
      {"close knots, degree 10 by 0", close_knots(10), 0, P::Stable},
      {"close knots, -0 at both ends", negative_zero_ends, 2, P::Stable},
      {"Bezier segment to degree 38: binomials inexact", bezier(20), 18, P::Stable},
      {"a NaN point", with_nan, 1, P::Stable},
      {"an infinite point", with_inf, 2, P::Stable},
      // max|P| at the trusted scale and its neighbours, of either sign: the largest entry
      // is the largest magnitude, whatever its sign. The stable method's own bits where the
      // scaling changes none, up to twice the trusted scale.
      {"just below the trusted scale", cubic_scaled(below, 1.0), 1, P::Sweep, true, true},
      {"at the trusted scale", cubic_scaled(kTrustedScale, 1.0), 1, P::Sweep, true, true},
      {"just above the trusted scale", cubic_scaled(above, 1.0), 1, P::Stable, true, true},
      {"negative, at the trusted scale", cubic_scaled(kTrustedScale, -1.0), 1, P::Sweep, true,
       true},
      {"negative, just above the trusted scale", cubic_scaled(above, -1.0), 1, P::Stable, true,
       true},
      {"twice the trusted scale", cubic_scaled(2 * kTrustedScale, 1.0), 1, P::Stable, true, true},
      {"negative, near -realmax", cubic_scaled(kRealmax, -1.0), 1, P::Stable, false},
      {"mixed signs near realmax", mixed, 1, P::Stable, false},
      // Below 2^-900 the method chosen runs on the points scaled up (the bits, scaled, are
      // compared in the operation order tests).
      {"[0 1 3] 2^-1070, by 1", tiny_quadratic, 1, P::Sweep, false},
      {"[0 1 3] 2^-1070, by 7", tiny_quadratic, 7, P::Sweep, false},
      {"cubic of 2^-1060", scaled(fixture::cubic_2d(), 0x1p-1060), 2, P::Sweep, false},
      {"close knots, degree 5, of 2^-1050", scaled(close_knots(5), 0x1p-1050), 3, P::Stable,
       false},
      {"the smallest subnormal and 0", scaled(bezier(3), 0x1p-1074), 2, P::Sweep, false},
      {"the smallest normal, close knots, degree 12", scaled(close_knots(12), 0x1p-1022), 5,
       P::Stable, false},
  };
  for (const Row& row : rows_at_the_promise()) rows.push_back(row);
  return rows;
}

TEST_F(CurveraiseMethod, EachInputTakesItsMethodAndGetsItsBits) {
  ASSERT_EQ(raise(fixture::cubic_2d(), 1).path, RaisePath::Sweep);  // cubic_scaled's premise
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    const fixture::Curve& c = row.curve;
    const raise_test::Result r = raise(c, row.t);
    EXPECT_EQ(r.path, row.path);
    EXPECT_EQ(r.K, raised_knots(c.K, row.t));
    // The end points are P's own, bit for bit (-0 and NaN too).
    const size_t dim = static_cast<size_t>(c.dim);
    EXPECT_EQ(std::memcmp(r.Q.data(), c.P.data(), dim * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(r.Q.data() + r.Q.size() - dim, c.P.data() + c.P.size() - dim,
                          dim * sizeof(double)), 0);
    if (!row.own_bits) continue;
    const RaisePath other = row.path == RaisePath::Sweep ? RaisePath::Stable : RaisePath::Sweep;
    const raise_test::Result own = alone(row.path, c, row.t);
    EXPECT_EQ(r.nh, own.nh);
    // The sweep forms its last point as 0 + 1 P[n], which the worker gives P's own sign.
    std::vector<double> Q = own.Q;
    if (row.path == RaisePath::Sweep) std::copy(c.P.end() - dim, c.P.end(), Q.end() - dim);
    EXPECT_TRUE(same_bits(r.Q, Q)) << "not the bits of the method named";
    if (row.threshold) {
      EXPECT_FALSE(same_bits(r.Q, alone(other, c, row.t).Q))
          << "the premise: the two methods differ in bits";
    }
  }
}

// Where every interior value stands at least d - 1 times the sweep removes no knot and the
// worker runs it alone: the sweep's bits, on random curves of every degree the sweep takes,
// with knots of every spacing (the bound that makes this safe is checked with the bounds).
TEST_F(CurveraiseMethod, WhereTheSweepRemovesNothingItRunsAlone) {
  raise_test::Random rng{31};
  for (int trial = 0; trial < 300; ++trial) {
    int t = 0;
    const fixture::Curve c = raise_test::removal_free(rng, &t);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << c.d << " by " << t);
    const raise_test::Result r = raise(c, t);
    EXPECT_EQ(r.path, RaisePath::Sweep);
    const raise_test::Result sweep = alone(RaisePath::Sweep, c, t);
    EXPECT_TRUE(same_bits(r.Q, sweep.Q));
    EXPECT_EQ(r.K, sweep.K);
  }
}

// ---- The early stop ---------------------------------------------------------------------

// A cubic whose knots close in twice, a little early and much more at the end.
fixture::Curve closing_twice() {
  fixture::Curve c{3, 1, 0, {}, {0, 0, 0, 0, 0.1, 0.12, 0.3, 0.5, 0.7, 0.9, 0.9000001}};
  c.K.insert(c.K.end(), 4, 1.0);
  c.nc = static_cast<int>(c.K.size()) - 4;
  return c;
}

// A cubic whose knots close in early and not again: its bound is reached in the second
// pass and stays there.
fixture::Curve closing_early() {
  fixture::Curve c{3, 1, 0, {}, {0, 0, 0, 0, 0.1, 0.1001, 0.3, 0.5, 0.7, 0.9}};
  c.K.insert(c.K.end(), 4, 1.0);
  c.nc = static_cast<int>(c.K.size()) - 4;
  for (int i = 0; i < c.nc; ++i) c.P.push_back(std::sin(1.0 + i));
  return c;
}

// Given a limit, the bound stops at the pass that first goes above it: it lies above the
// limit, and where the knots close in late, far below the whole bound.
TEST(CurveraiseEarlyStop, ALimitedBoundStopsAfterItPassesTheLimit) {
  const fixture::Curve c = closing_twice();
  const double whole = sweep_bound(c, 2);
  // The bound of the first knots alone, where only the early pair has closed in.
  const fixture::Curve early{3, 1, 4, {}, {0, 0, 0, 0, 0.1, 0.12, 0.3, 0.3, 0.3, 0.3}};
  const double first = sweep_bound(early, 2);
  ASSERT_GT(whole, 1e3 * first);  // the premise: the bound grows late
  const double limit = first / 2;
  const double stopped = sweep_estimate(c.d, c.nc, c.K.data(), 2, limit);
  EXPECT_GT(stopped, limit);
  EXPECT_LT(stopped, 1e-3 * whole);
  const fixture::Curve outside = cubic_with_knot(kOutside);
  EXPECT_GT(sweep_estimate(3, 5, outside.K.data(), 2, 1.0), 1.0);
}

// A bound that reaches the limit exactly and stays there runs to the end: the certified
// sweep then gives the sweep's whole result, and with a limit just below, stops early.
TEST_F(CurveraiseMethod, ABoundAtItsLimitRunsToTheEnd) {
  const fixture::Curve c = closing_early();
  const int t = 2;
  const double whole = sweep_bound(c, t);
  // The premise: the bound is reached before the last pass.
  const fixture::Curve first{3, 1, 6, {}, {0, 0, 0, 0, 0.1, 0.1001, 0.3, 0.3, 0.3, 0.3}};
  ASSERT_EQ(sweep_bound(first, t), whole);
  const raise_test::Result sweep = alone(RaisePath::Sweep, c, t);
  for (const double limit : {whole, std::nextafter(whole, 0.0)}) {
    SCOPED_TRACE(::testing::Message() << "limit " << limit << ", bound " << whole);
    std::vector<double> Q(sweep.Q.size() + 8, standin::unwritten_marker());
    std::vector<double> K(raise_room(static_cast<int>(c.K.size()), t), standin::unwritten_marker());
    int nh = -1;
    const double got = certified_sweep(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, limit, &nh,
                                       Q.data(), K.data());
    EXPECT_EQ(sweep_estimate(c.d, c.nc, c.K.data(), t, limit), got);
    if (limit < whole) {
      EXPECT_GT(got, limit);
      EXPECT_TRUE(standin::unwritten(Q[sweep.Q.size() - 1])) << "the passes did not stop";
      continue;
    }
    EXPECT_EQ(got, whole);
    EXPECT_EQ(nh, sweep.nh);
    Q.resize(sweep.Q.size());
    K.resize(sweep.K.size());
    EXPECT_TRUE(same_bits(Q, sweep.Q));
    EXPECT_EQ(K, sweep.K);
  }
}

}  // namespace
