// SPDX-License-Identifier: BSD-3-Clause
// The two error bounds curveraise's worker rests on, each against its own statement and
// against measured errors: the stable method's proven bound (stable_raise_bound), its
// formula, its premise and its share of the promise; and the sweep's bound (sweep_estimate),
// its value where it decides, its measured errors on the sweep alone, certified and under
// adversarial points, and its value where the sweep removes no knot (kNoRemovalBound).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/insert_knots.h"
#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "support/allocator_test.h"
#include "support/fixtures.h"
#include "unit/curveraise_support.h"

using raise_test::alone;
using raise_test::distance;
using raise_test::Gaps;
using raise_test::raise;
using raise_test::raised_knots;
using raise_test::Shape;
using raise_test::sweep_bound;

namespace {

using CurveraiseBounds = AllocatorTest;

// ---- The stable method's proven bound ---------------------------------------------------

// sum over j = 1..t of 4 ceil((d + j - 1) / j) + (3 + floor((d + j - 2) / (j + 1))) / 2, as
// written out here for every accepted degree pair, and by hand where a ceiling and a floor
// differ.
TEST(CurveraiseStableBound, FollowsItsFormula) {
  auto formula = [](int d, int t) {
    double sum = 0.0;
    for (int j = 1; j <= t; ++j)
      sum += 4 * std::ceil(static_cast<double>(d + j - 1) / j) +
             (3 + std::floor(static_cast<double>(d + j - 2) / (j + 1))) / 2;
    return sum;
  };
  for (int d = 1; d <= kLogFactorialTable; ++d)
    for (int t = 0; d + t <= kLogFactorialTable; ++t)
      ASSERT_EQ(stable_raise_bound(d, t), formula(d, t)) << d << " by " << t;
  EXPECT_EQ(stable_raise_bound(3, 0), 0.0);
  EXPECT_EQ(stable_raise_bound(3, 1), 14.0);  // 4 ceil(3/1) + (2 + 1 + 1) / 2
  // Degree 4 by 2: 4 * 4 + (3 + 1) / 2, then 4 * ceil(5 / 2) + (3 + floor(4 / 3)) / 2.
  EXPECT_EQ(stable_raise_bound(4, 2), 18.0 + 14.0);
  // Degree 2 by 3: 4 * 2 + 3 / 2, 4 * ceil(3 / 2) + 3 / 2, 4 * ceil(4 / 3) + 3 / 2.
  EXPECT_EQ(stable_raise_bound(2, 3), 9.5 + 9.5 + 9.5);
}

// Within kStableShare of the promise for every degree pair the entry accepts.
TEST(CurveraiseStableBound, WithinItsShareOfThePromiseForEveryAcceptedDegree) {
  for (int d = 1; d < kLogFactorialTable; ++d)
    for (int t = 0; d + t <= kLogFactorialTable; ++t)
      ASSERT_LE(stable_raise_bound(d, t), kStableShare * accuracy_promise(d, t))
          << d << " by " << t;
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

// ---- The sweep's bound ------------------------------------------------------------------

// Where it decides: on the cubic over 0 0 0 0 a 1 1 1 1 by 2 the bound grows as a nears 0
// (the removal weight is 1/a) and crosses the promise, 160, between a = 0.2128 and 0.2127;
// on the quartic with knot 1/4 by 1 (the bet blend) it is 159.25, just within 160.
TEST(CurveraiseSweepBound, CrossesThePromiseWhereTheWorkedRowsSay) {
  fixture::Curve inside = fixture::cubic_one_knot();
  fixture::Curve outside = inside;
  inside.K[4] = 0.2128;
  outside.K[4] = 0.2127;
  const double promise = accuracy_promise(3, 2);
  const double e_in = sweep_bound(inside, 2);
  const double e_out = sweep_bound(outside, 2);
  EXPECT_LE(e_in, promise);
  EXPECT_GT(e_out, promise);
  EXPECT_GT(e_in, 0.999 * promise);  // just inside
  EXPECT_LT(e_out, 1.001 * promise);  // just outside
  EXPECT_EQ(sweep_bound(fixture::quartic_one_knot(), 1), 159.25);
}

// The sweep alone raises every accepted curve, its error within its bound wherever the
// bound is small enough for first order to rule (below 1e6: its neglected terms are then
// below 1e-9 of it). The rows put an interior value with two or more copies more than the
// value before it, where the published sweep took a wrong knot (the first is d = 10,
// t = 1, knots 0.25 0.5 0.5 0.5: off by the size of the curve); the random curves, with
// knot gaps from 0.05 to 1 and multiplicities 1..d, put such pairs anywhere.
TEST_F(CurveraiseBounds, TheSweepAloneStaysWithinItsBound) {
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
    const double bound = sweep_bound(c, t);
    const raise_test::Result r = alone(RaisePath::Sweep, c, t);
    EXPECT_EQ(r.K, raised_knots(c.K, t));
    if (bound > 1e6) continue;
    ++checked;
    EXPECT_LE(distance(c, t, r), bound);
  }
  EXPECT_GT(checked, 100);
}

// Wherever the sweep's bound is within the promise (raise_path gives the sweep), its
// measured error is at most the bound: on random curves of the families whose bound is
// within the promise at users' sizes (low degrees, even gaps, chains of Bezier segments,
// few knots at moderate degree), with points in [-1, 1] or, for a quarter, just above 1.
TEST_F(CurveraiseBounds, TheCertifiedSweepStaysWithinItsBound) {
  raise_test::Random rng{2203};
  const Gaps gaps[] = {Gaps::Random, Gaps::Even, Gaps::Decades, Gaps::ClosePair};
  int certified = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int family = trial % 4;
    Shape shape{1, 1 + rng.below(3), 0, gaps[trial / 4 % 4], false};
    int t = 1 + rng.below(6);
    switch (family) {
      case 0:  // low degrees, hundreds of values
        shape.d = 1 + rng.below(5);
        shape.interior = 100 + rng.below(400);
        shape.multiple = rng.below(2) == 0;
        break;
      case 1:  // low degrees, thousands of even values
        shape.d = 1 + rng.below(4);
        shape.interior = 1000 + rng.below(2000);
        shape.gaps = Gaps::Even;
        break;
      case 2:  // Bezier segments joined, up to the sweep's highest degree
        shape.d = 2 + rng.below(25);
        shape.interior = 20 + rng.below(100);
        shape.full = true;
        t = 1 + rng.below(std::min(10, kExactBinomialDegree - shape.d));
        break;
      default:  // few values, any multiplicity, up to the sweep's highest degree
        shape.d = 1 + rng.below(20);
        shape.interior = 1 + rng.below(10);
        shape.multiple = true;
        t = rng.below(std::min(10, kExactBinomialDegree - shape.d) + 1);
    }
    fixture::Curve c = raise_test::make(rng, shape);
    if (rng.below(4) == 0)
      for (double& x : c.P) x = 1 + 0x1p-20 * (x + 1);
    if (raise_path(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t) != RaisePath::Sweep) continue;
    ++certified;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << c.d << " by " << t
                                      << ", nc " << c.nc);
    const raise_test::Result r = raise(c, t);
    ASSERT_EQ(r.path, RaisePath::Sweep);
    EXPECT_LE(raise_test::judged(c, t, r), sweep_bound(c, t));
  }
  EXPECT_GT(certified, 200);
}

// Knot vectors whose sweep bound lies in the upper half of the promise, each with many
// point sets: random points of +-1, and from the worst of them a greedy search that flips
// one sign at a time while the measured error grows. The sweep's error stays within its
// bound for all of them.
TEST_F(CurveraiseBounds, AdversarialPointsStayWithinTheSweepsBound) {
  raise_test::Random rng{2204};
  int vectors = 0;
  for (int trial = 0; vectors < 24 && trial < 20000; ++trial) {
    const Shape shape{2 + rng.below(9), 1, 1 + rng.below(8),
                      trial % 2 ? Gaps::Random : Gaps::ClosePair, true};
    const int t = rng.below(std::min(6, kExactBinomialDegree - shape.d) + 1);
    fixture::Curve c = raise_test::make(rng, shape);
    const double bound = sweep_bound(c, t);
    const double promise = accuracy_promise(c.d, t);
    if (!(bound > 0.5 * promise && bound <= promise)) continue;
    ++vectors;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << c.d << " by " << t
                                      << ", nc " << c.nc << ", bound " << bound);
    auto error_of = [&](const std::vector<double>& P) {
      c.P = P;
      const raise_test::Result r = raise(c, t);
      EXPECT_EQ(r.path, RaisePath::Sweep);
      return distance(c, t, r);
    };
    std::vector<double> best;
    double most = -1.0;
    for (int set = 0; set < 60; ++set) {
      std::vector<double> P(c.P.size());
      for (double& x : P) x = rng.below(2) ? 1.0 : -1.0;
      const double e = error_of(P);
      EXPECT_LE(e, bound);
      if (e > most) {
        most = e;
        best = P;
      }
    }
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < best.size(); ++i) {
        best[i] = -best[i];
        const double e = error_of(best);
        EXPECT_LE(e, bound) << "sign " << i << " flipped";
        if (e > most)
          most = e;
        else
          best[i] = -best[i];  // flipped back
      }
  }
  EXPECT_EQ(vectors, 24);
}

// Where every interior value stands at least d - 1 times the sweep removes no knot and its
// bound is at most kNoRemovalBound(d, t), within the promise, so the worker runs it alone
// (which the method tests check): on random curves of every degree the sweep takes.
TEST(CurveraiseSweepBound, WhereTheSweepRemovesNothingItsBoundIsSmall) {
  raise_test::Random rng{31};
  for (int trial = 0; trial < 300; ++trial) {
    int t = 0;
    const fixture::Curve c = raise_test::removal_free(rng, &t);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << c.d << " by " << t);
    EXPECT_LE(sweep_bound(c, t), kNoRemovalBound(c.d, t));
    EXPECT_LE(kNoRemovalBound(c.d, t), accuracy_promise(c.d, t));
  }
}

}  // namespace
