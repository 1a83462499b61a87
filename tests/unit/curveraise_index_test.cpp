// SPDX-License-Identifier: BSD-3-Clause
// The stable method's index algebra (stable_index.h) against the knot vectors it speaks of,
// built here one knot at a time: tau, tau*, tau', every base and every chain of one raise
// by one, on random run patterns. Run r's value is r itself, so a knot says which run it
// belongs to. Each identity is checked where the method uses it, and the points it names
// are checked by their knots: a control point is the blossom at its knots, so two points
// with the same knots are the same point.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "plugins/curveraise/stable_index.h"
#include "support/random.h"

namespace {

using Knots = std::vector<double>;

// One step's knot vectors, from the copies of each run in tau.
struct Step {
  int q;
  std::vector<int> copies;  // in tau, run 0 .. s + 1
  Knots tau, star, prime;
  std::vector<int> first, last;  // from find_runs and next_runs
  int s() const { return static_cast<int>(copies.size()) - 2; }
  Runs runs() const { return {first.data(), last.data(), static_cast<int>(first.size())}; }
};

// Knots with extra[r] more copies of run r than tau.
Knots with_copies(const std::vector<int>& copies, const std::vector<int>& extra) {
  Knots K;
  for (size_t r = 0; r < copies.size(); ++r) K.insert(K.end(), copies[r] + extra[r], r);
  return K;
}

int first_of(const Knots& K, int r) {
  return static_cast<int>(std::find(K.begin(), K.end(), r) - K.begin());
}
int last_of(const Knots& K, int r) {
  return static_cast<int>(K.rend() - std::find(K.rbegin(), K.rend(), r)) - 1;
}

// K[at .. at + count - 1], empty where it would leave K.
Knots slice(const Knots& K, int at, int count) {
  if (at < 0 || at + count > static_cast<int>(K.size())) return {};
  return Knots(K.begin() + at, K.begin() + at + count);
}

Knots less_one(Knots K, double v) {
  K.erase(std::find(K.begin(), K.end(), v));
  return K;
}

// Step j of raising a degree-d curve whose knots K have the given interior multiplicities:
// every step adds one copy of every value, so tau holds j - 1 copies more than K.
Step make_step(int d, int j, const std::vector<int>& interior) {
  Step st;
  st.q = d + j - 1;
  std::vector<int> inK = {d + 1};
  inK.insert(inK.end(), interior.begin(), interior.end());
  inK.push_back(d + 1);
  const int runs = static_cast<int>(inK.size());
  for (int c : inK) st.copies.push_back(c + j - 1);
  st.tau = with_copies(st.copies, std::vector<int>(runs, 0));
  std::vector<int> star(runs, 1);
  star.front() = star.back() = 0;
  st.star = with_copies(st.copies, star);
  st.prime = with_copies(st.copies, std::vector<int>(runs, 1));
  const Knots K = with_copies(inK, std::vector<int>(runs, 0));
  st.first.resize(runs);
  st.last.resize(runs);
  EXPECT_EQ(find_runs(K.data(), static_cast<int>(K.size()), st.first.data(), st.last.data()),
            runs);
  for (int k = 1; k < j; ++k) next_runs(runs, st.first.data(), st.last.data());
  return st;
}

// The base of class cls among m classes: tau with one more copy of every interior run of
// another class (none for m = 1).
Knots base_knots(const Step& st, int cls, int m) {
  std::vector<int> extra(st.copies.size(), 0);
  for (int r = 1; r <= st.s(); ++r) extra[r] = m > 1 && (r - 1) % m != cls;
  return with_copies(st.copies, extra);
}

// v's chain: tau* less one copy of v.
Knots chain_knots(const Step& st, int v) { return less_one(st.star, v); }

enum class Place { First, Last, Inside };

// Which windows hold which run, where and how often, read off tau' window by window.
std::map<std::pair<int, int>, std::pair<Place, int>> windows_by_reading(const Step& st) {
  std::map<std::pair<int, int>, std::pair<Place, int>> terms;
  const int p = st.q + 1;
  const int nr = static_cast<int>(st.star.size()) - st.q - 1;
  for (int i = 0; i <= nr; ++i) {
    const Knots W = slice(st.prime, i + 1, p);
    for (int v = 0; v <= st.s() + 1; ++v) {
      const int c = static_cast<int>(std::count(W.begin(), W.end(), v));
      if (c == 0) continue;
      const Place place = W.front() == v ? Place::First : W.back() == v ? Place::Last : Place::Inside;
      terms[{v, i}] = {place, c};
    }
  }
  return terms;
}

// The run v's windows reach with more copies than tau has: those whose new copy a window
// holding v inside needs.
std::vector<int> needed_by_reading(const Step& st, int v) {
  const int p = st.q + 1;
  std::vector<int> needed;
  for (int r = 1; r <= st.s(); ++r) {
    if (r == v) continue;
    for (int i = 0; i + p < static_cast<int>(st.prime.size()); ++i) {
      const Knots W = slice(st.prime, i + 1, p);
      const bool inside = W.front() != v && W.back() != v && std::count(W.begin(), W.end(), v);
      if (inside && std::count(W.begin(), W.end(), r) > st.copies[r]) {
        needed.push_back(r);
        break;
      }
    }
  }
  return needed;
}

// A random run pattern: degree 1..12, step 1..4, 0..10 interior values, each 1..d times.
Step random_step(splitmix::Random& rng, int* d) {
  *d = 1 + rng.below(12);
  std::vector<int> interior(rng.below(11));
  for (int& c : interior) c = 1 + rng.below(*d);
  return make_step(*d, 1 + rng.below(4), interior);
}

constexpr int kTrials = 1500;

// find_runs and next_runs: run r stands at tau'[first[r] .. last[r]], and nowhere else.
TEST(CurveraiseIndex, RunsStandWhereTheirCopiesAreInTauPrime) {
  splitmix::Random rng{41};
  for (int trial = 0; trial < kTrials; ++trial) {
    int d = 0;
    const Step st = random_step(rng, &d);
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    for (int r = 0; r <= st.s() + 1; ++r) {
      EXPECT_EQ(st.first[r], first_of(st.prime, r)) << "run " << r;
      EXPECT_EQ(st.last[r], last_of(st.prime, r)) << "run " << r;
    }
    EXPECT_EQ(st.prime.size(), st.star.size() + 2);
  }
}

// refined_up_to, first_at, last_at and base_lacks against every base of 1..5 classes.
TEST(CurveraiseIndex, RunsStandWhereTheirCopiesAreInEveryBase) {
  splitmix::Random rng{42};
  for (int trial = 0; trial < kTrials; ++trial) {
    int d = 0;
    const Step st = random_step(rng, &d);
    const Runs runs = st.runs();
    for (int m = 1; m <= 5; ++m)
      for (int cls = 0; cls < m; ++cls) {
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", class " << cls << " of " << m);
        const Knots base = base_knots(st, cls, m);
        const Classes classes{cls, m};
        int held = 0;
        for (int r = 1; r <= st.s(); ++r) {
          const int copies = static_cast<int>(std::count(base.begin(), base.end(), r));
          EXPECT_EQ(base_lacks(classes, r), copies == st.copies[r]) << "run " << r;
          EXPECT_EQ(refined_up_to(classes, r - 1), held) << "run " << r;
          held += copies > st.copies[r];
          EXPECT_EQ(refined_up_to(classes, r), held) << "run " << r;
          EXPECT_EQ(first_at(runs, classes, r), first_of(base, r)) << "run " << r;
          EXPECT_EQ(last_at(runs, classes, r), last_of(base, r)) << "run " << r;
        }
      }
  }
}

// The windows of each run's terms, the copies they hold and the points they read: every
// window's every value exactly once, each read from the point whose knots are the window
// less one copy of it (refined points of tau*, or of the value's chain inside).
TEST(CurveraiseIndex, EachWindowReadsThePointOfItsKnotsLessOneCopy) {
  splitmix::Random rng{43};
  for (int trial = 0; trial < kTrials; ++trial) {
    int d = 0;
    const Step st = random_step(rng, &d);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << st.q);
    const Runs runs = st.runs();
    const int p = st.q + 1;
    const int nr = static_cast<int>(st.star.size()) - st.q - 1;
    const auto expected = windows_by_reading(st);
    std::map<std::pair<int, int>, std::pair<Place, int>> given;
    // Point k of a curve of degree q, whose knots are k + 1 .. k + q of its curve's, is
    // the one window i less one v reads.
    auto expect_reads = [&](const Knots& curve, int k, int v, int i) {
      EXPECT_TRUE(k >= 0 && k < static_cast<int>(curve.size()) - st.q - 1)
          << "run " << v << ", window " << i << ": no point " << k;
      EXPECT_EQ(slice(curve, k + 1, st.q), less_one(slice(st.prime, i + 1, p), v))
          << "run " << v << ", window " << i;
    };
    for (int v = 0; v <= st.s() + 1; ++v) {
      const int f = runs.first[v];
      const int l = runs.last[v];
      const Windows first = first_value_windows(f, l, nr + 1);
      for (int i = first.from; i <= first.to; ++i) {
        EXPECT_TRUE(given.insert({{v, i}, {Place::First, first_value_copies(l, p, i)}}).second);
        expect_reads(st.star, first_value_point(i, nr), v, i);
      }
      const Windows last = last_value_windows(f, l, p);
      for (int i = last.from; i <= last.to; ++i) {
        EXPECT_TRUE(given.insert({{v, i}, {Place::Last, last_value_copies(f, p, i)}}).second);
        expect_reads(st.star, i - 1, v, i);
      }
      const Windows inside = inside_windows(f, l, p);
      EXPECT_EQ(has_chain(v, runs, p), inside.from <= inside.to && v > 0 && v <= st.s());
      if (!has_chain(v, runs, p)) continue;
      for (int i = inside.from; i <= inside.to; ++i) {
        EXPECT_TRUE(given.insert({{v, i}, {Place::Inside, l - f + 1}}).second);
        expect_reads(chain_knots(st, v), i - 1, v, i);
      }
    }
    EXPECT_EQ(given, expected);
  }
}

// reached_runs: exactly the runs whose new copy some window holding v inside takes.
TEST(CurveraiseIndex, AChainReachesTheRunsItsWindowsTakeInFull) {
  splitmix::Random rng{44};
  for (int trial = 0; trial < kTrials; ++trial) {
    int d = 0;
    const Step st = random_step(rng, &d);
    const Runs runs = st.runs();
    for (int v = 1; v <= st.s(); ++v) {
      if (!has_chain(v, runs, st.q + 1)) continue;
      SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << st.q << ", run " << v);
      int lo = 0;
      int hi = 0;
      reached_runs(st.q, v, runs, &lo, &hi);
      std::vector<int> reached;
      for (int r = lo; r <= hi; ++r)
        if (r != v) reached.push_back(r);
      EXPECT_EQ(reached, needed_by_reading(st, v));
    }
  }
}

// Where a chain's points stand: the base's own (chain_offset) where the base holds every
// run the chain reaches, else a stretch of the base refined at the runs it lacks
// (stretch_around), within the room the scratch gives it; every window holding v inside
// reads there the point of the chain's knots.
TEST(CurveraiseIndex, EveryChainPointStandsWhereItsOffsetSays) {
  splitmix::Random rng{45};
  int stretches = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    int d = 0;
    const Step st = random_step(rng, &d);
    const Runs runs = st.runs();
    const int q = st.q;
    const int p = q + 1;
    for (int m = 1; m <= 5; ++m)
      for (int v = 1; v <= st.s(); ++v) {
        if (!has_chain(v, runs, p)) continue;
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ": degree " << q << ", run "
                                          << v << ", " << m << " classes");
        const Classes classes{m == 1 ? 0 : class_of(v, m), m};
        const Knots base = base_knots(st, classes.cls, m);
        const Knots chain = chain_knots(st, v);
        int lo = 0;
        int hi = 0;
        reached_runs(q, v, runs, &lo, &hi);
        const Stretch stretch = stretch_around(q, v, lo, hi, runs, classes);
        Knots curve = base;
        int offset = chain_offset(runs, v, last_at(runs, classes, v));
        if (stretch.inserted > 0) {
          ++stretches;
          const int A = stretch.first;
          const int B = stretch.last;
          ASSERT_GE(A, 0);
          ASSERT_LT(B + q + 1, static_cast<int>(base.size()));
          curve = slice(base, A, B + q + 2 - A);
          Knots inserted;
          for (int r = lo; r <= hi; ++r)  // the runs of v's class: none has a new copy
            if (r != v && (m == 1 || (r - 1) % m == classes.cls)) inserted.push_back(r);
          ASSERT_EQ(static_cast<int>(inserted.size()), stretch.inserted);
          EXPECT_EQ(std::count_if(inserted.begin(), inserted.end(), [v](double r) { return r < v; }),
                    stretch.below);
          // Knot insertion takes values within the stretch's range [K[A + q], K[B + 1]].
          EXPECT_LE(base[A + q], inserted.front());
          EXPECT_GE(base[B + 1], inserted.back());
          // And no wider: K[A + q] is the first copy of the lowest run inserted or of v,
          // K[B + 1] the last copy of the highest inserted above v, else the first knot
          // past v's run.
          const double low = std::min<double>(inserted.front(), v);
          EXPECT_EQ(A + q, first_of(base, static_cast<int>(low)));
          if (inserted.back() > v)
            EXPECT_EQ(B + 1, last_of(base, static_cast<int>(inserted.back())));
          else
            EXPECT_EQ(B + 1, last_of(base, v) + 1);
          curve.insert(curve.end(), inserted.begin(), inserted.end());
          std::sort(curve.begin(), curve.end());
          const int points = static_cast<int>(curve.size()) - q - 1;
          EXPECT_EQ(points, B - A + 1 + stretch.inserted);
          EXPECT_LE(points, 3 * q - runs.copies(v) - 1);
          EXPECT_LE(points, stretch_points(q + 1));
          EXPECT_LE(static_cast<int>(curve.size()), stretch_knots(q + 1));
          EXPECT_LE(stretch.inserted, stretch_values(q + 1));
          offset = stretch.offset;
        }
        const Windows inside = inside_windows(runs.first[v], runs.last[v], p);
        for (int i = inside.from; i <= inside.to; ++i) {
          const int k = i - 1 - offset;  // the point read, in curve
          ASSERT_GE(k, 0) << "window " << i;
          ASSERT_LT(k, static_cast<int>(curve.size()) - q - 1) << "window " << i;
          EXPECT_EQ(slice(curve, k + 1, q), slice(chain, i, q)) << "window " << i;
        }
      }
  }
  EXPECT_GT(stretches, 1000);
}

}  // namespace
