// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/stable_raise.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "kernel/checks.h"
#include "kernel/column_matrix.h"
#include "kernel/insert_knots.h"
#include "plugins/curveraise/stable_cost.h"
#include "plugins/curveraise/stable_index.h"
#include "plugins/curveraise/stable_scratch.h"

// One raise by one, from degree q to p = q + 1, in the names of stable_index.h (tau, tau*,
// tau', runs, windows, bases and chains). New point i is, by Prautzsch's identity (the
// p-blossom is the average of the q-blossoms of its arguments with one left out, and
// leaving out any copy of a value gives the same),
//
//   Q'[i] = sum over the distinct values v of window i of  (c / p) * b(window i less one v),
//
// c the copies of v in window i and b the blossom of the step's input. What is left is q
// knots that follow each other in tau* where v is the window's first or last value (a point
// of tau*), and in tau* less one copy of v where v stands inside (a point of v's chain).
// Terms adds the three cases up (their windows in stable_index.h); raise_by_one runs them.

namespace {

// A curve of degree q between the steps: count points, count + q + 1 knots.
struct Curve {
  const double* points;
  const double* knots;
  int count;
};

// The distinct interior values of the first step's input, increasing: values[r - 1] is
// interior run r's in every step.
struct Interior {
  const double* values;
  int count;
};

// The curve chains are refined from, of degree q: with one class the step's input, which
// lacks every interior run's new copy; with classes >= 2 the base of class cls, the input
// refined once at the values of every other class, which lacks its own class's only.
struct Base {
  const double* points;
  const double* knots;
  Classes classes;
};

// v's chain: points of tau* less one copy of v (the input refined at every interior value
// but v's), on a stretch around v. Point k of that refinement is at points + (k - offset)
// * dim.
struct Chain {
  const double* points;
  int offset;
};

// Room for the stretch of one chain: its points, their knots, the values inserted.
struct StretchRoom {
  double* points;
  double* knots;
  double* values;
  std::size_t most_points;
};

// v's chain where it needs runs the base lacks (stretch_around): the base's points A .. B,
// a curve of degree q on the base's knots K[A .. B + q + 1] over [K[A + q], K[B + 1]],
// refined at those runs' values into room (afresh for each v).
Chain refine_around(int q, const double* tau_prime, int v, int lo, int hi, const Runs& runs,
                    const Base& base, int dim, StretchRoom& room) {
  const Stretch stretch = stretch_around(q, v, lo, hi, runs, base.classes);
  // None (all reached are of other classes): the base's own points.
  if (stretch.inserted == 0)
    return {base.points, chain_offset(runs, v, last_at(runs, base.classes, v))};
  int inserted = 0;
  for (int r = first_lacked(base.classes, lo); r <= hi; r += base.classes.count)
    if (r != v) room.values[inserted++] = tau_prime[runs.first[r]];
  const int A = stretch.first;
  const int B = stretch.last;
  [[maybe_unused]] const int points = B - A + 1 + inserted;
  CURVE_CHECK(static_cast<std::size_t>(points) <= room.most_points);
  insert_knots(q, Columns<const double>{base.points + static_cast<std::ptrdiff_t>(dim) * A, dim},
               dim, B - A, base.knots + A, room.values, inserted, Columns<double>{room.points, dim},
               room.knots);
  const Chain chain{room.points, stretch.offset};
  // The chain is read at its points i - 1 for the windows i holding v inside (Terms),
  // l - p + 1 <= i <= f - 2: all of them within the stretch.
  CURVE_CHECK(runs.last[v] - (q + 1) - chain.offset >= 0);
  CURVE_CHECK(runs.first[v] - 3 - chain.offset < points);
  return chain;
}

// out = w x (set) or out + w x (add), coordinate by coordinate.
template <int Dims>
void set_term(double* out, double w, const double* x, int given) {
  const int dim = Dims > 0 ? Dims : given;
  for (int c = 0; c < dim; ++c) out[c] = w * x[c];
}
template <int Dims>
void add_term(double* out, double w, const double* x, int given) {
  const int dim = Dims > 0 ? Dims : given;
  for (int c = 0; c < dim; ++c) out[c] = out[c] + w * x[c];
}

// The terms run v of tau', at tau'[f .. l], gives the new points: share[c] = c / p times
// the point whose knots are the window less one v, for each window of first_value_windows
// (the first term, which sets the sum), last_value_windows and inside_windows.
// Dims > 0 fixes the coordinate count at compile time (the common 1, 2 and 3); 0 takes dim.
template <int Dims>
struct Terms {
  int degree;  // p
  int dim;
  const double* share;
  double* out;
  int nout;    // nr + 1
  double* at(double* base, int i) const { return base + static_cast<std::ptrdiff_t>(dim) * i; }
  const double* at(const double* base, int i) const {
    return base + static_cast<std::ptrdiff_t>(dim) * i;
  }
  void ends(int f, int l, const double* refined, int nr) const {
    const int p = degree;
    const Windows first = first_value_windows(f, l, nout);
    for (int i = first.from; i <= first.to; ++i)
      set_term<Dims>(at(out, i), share[first_value_copies(l, p, i)],
                     at(refined, first_value_point(i, nr)), dim);
    const Windows last = last_value_windows(f, l, p);
    for (int i = last.from; i <= last.to; ++i)
      add_term<Dims>(at(out, i), share[last_value_copies(f, p, i)], at(refined, i - 1), dim);
  }
  void inside(int f, int l, const Chain& chain) const {
    const Windows inside = inside_windows(f, l, degree);
    for (int i = inside.from; i <= inside.to; ++i)
      add_term<Dims>(at(out, i), share[l - f + 1], at(chain.points, i - 1 - chain.offset), dim);
  }
};

// f(Terms<Dims>{...}) with Dims the coordinate count where it is 1, 2 or 3.
template <class F>
void with_terms(int p, int dim, const double* share, double* out, int nout, F f) {
  switch (dim) {
    case 1: f(Terms<1>{p, 1, share, out, nout}); break;
    case 2: f(Terms<2>{p, 2, share, out, nout}); break;
    case 3: f(Terms<3>{p, 3, share, out, nout}); break;
    default: f(Terms<0>{p, dim, share, out, nout});
  }
}

// The input refined once at every interior value whose class (of classes) is not cls, into
// points and knots; the input itself for one class.
Base refine_base(int q, const Curve& in, const Classes& classes, const Interior& interior,
                 int dim, double* points, double* knots, double* to_insert) {
  if (classes.count == 1) return {in.points, in.knots, classes};
  int count = 0;
  for (int r = 1; r <= interior.count; ++r)
    if (!base_lacks(classes, r)) to_insert[count++] = interior.values[r - 1];
  insert_knots(q, Columns<const double>{in.points, dim}, dim, in.count - 1, in.knots, to_insert,
               count, Columns<double>{points, dim}, knots);
  return {points, knots, classes};
}

// tau* from the base of class 0, refined at the values it lacks, and tau' from it: tau*'s
// points into points (or the base's own where it lacks none), tau' into tau_prime.
// Returns tau*'s points.
const double* refine_all(int q, const Curve& in, const Base& base, const Interior& interior,
                         int dim, double* points, double* tau_prime, double* to_insert) {
  int count = 0;
  for (int r = 1; r <= interior.count; ++r)
    if (base_lacks(base.classes, r)) to_insert[count++] = interior.values[r - 1];
  const int n = in.count + interior.count - count;  // the base's points
  const int nr = in.count + interior.count;
  const int len = nr + q + 3;  // tau': nr + 1 points of degree q + 1
  const double* refined = base.points;
  if (count == 0) {
    std::copy(base.knots, base.knots + n + q + 1, tau_prime + 1);
  } else {
    insert_knots(q, Columns<const double>{base.points, dim}, dim, n - 1, base.knots, to_insert,
                 count, Columns<double>{points, dim}, tau_prime + 1);
    refined = points;
  }
  tau_prime[0] = tau_prime[1];
  tau_prime[len - 1] = tau_prime[len - 2];
  return refined;
}

// What the steps work in, carved from the call's block (scratch_layout).
struct Work {
  int dim;
  Interior interior;
  double* to_insert;       // the values a base or tau* is refined at
  double* base_points;     // a base,
  double* base_knots;      // its knots,
  std::size_t base_room;   // made from inputs of up to this many points
  double* refined_points;  // tau*'s points
  StretchRoom stretch;     // one chain's stretch
  double* share;           // share[c] = c / p
  int* reach_lo;           // Reach, for every interior run
  int* reach_hi;
};

// One raise of in, of degree q, on tau', whose runs are given: out receives the nr + 1 new
// points and outK tau'. Each window's terms are added in order of increasing value with one
// class; with m >= 2 its first and last value's come first (from tau*, made with base 0),
// then those inside it class by class, as each base in turn is made. Returns nr + 1.
int raise_by_one(int q, const Curve& in, const Runs& runs, double* out, double* outK,
                 Work& w) {
  const int p = q + 1;
  const int nr = in.count + w.interior.count;
  for (int v = 1; v < runs.count - 1; ++v)
    reached_runs(q, v, runs, &w.reach_lo[v], &w.reach_hi[v]);
  const Reach reach{w.reach_lo, w.reach_hi};
  const int m = chain_classes(q, in.count, runs, reach, w.base_room);
  for (int c = 1; c <= p; ++c) w.share[c] = static_cast<double>(c) / p;
  // v's chain: the base's own points where v reaches no other run.
  auto chain_of = [&](int v, const Base& base) {
    if (reach.lo[v] == v && reach.hi[v] == v)
      return Chain{base.points, chain_offset(runs, v, last_at(runs, base.classes, v))};
    return refine_around(q, outK, v, reach.lo[v], reach.hi[v], runs, base, w.dim, w.stretch);
  };
  with_terms(p, w.dim, w.share, out, nr + 1, [&](const auto& terms) {
    for (int cls = 0; cls < m; ++cls) {
      const Base base = refine_base(q, in, Classes{cls, m}, w.interior, w.dim, w.base_points,
                                    w.base_knots, w.to_insert);
      if (cls == 0) {
        const double* refined =
            refine_all(q, in, base, w.interior, w.dim, w.refined_points, outK, w.to_insert);
        for (int v = 0; v < runs.count; ++v) {
          terms.ends(runs.first[v], runs.last[v], refined, nr);
          if (m == 1 && has_chain(v, runs, p))
            terms.inside(runs.first[v], runs.last[v], chain_of(v, base));
        }
      }
      if (m == 1) break;
      for (int v = cls + 1; v < runs.count - 1; v += m)
        if (has_chain(v, runs, p)) terms.inside(runs.first[v], runs.last[v], chain_of(v, base));
    }
  });
  return nr + 1;
}

// The distinct interior values of K into values when given; returns their count. Every copy
// writes its run's value (K[d] < K[d+1], so the first starts one), without a branch on where
// runs end.
int interior_values(int d, int nc, const double* K, double* values) {
  int s = 0;
  for (int i = d + 1; i < nc; ++i) {
    s += K[i] != K[i - 1];
    if (values != nullptr) values[s - 1] = K[i];
  }
  return s;
}

// The steps' work rows of a carved block, the interior values of K written into theirs.
Work work_in(const Carved& at, const Layout& layout, int d, int dim, int nc, const double* K,
             int s) {
  Work w;
  w.dim = dim;
  w.interior = {doubles_at(at, kValues), s};
  interior_values(d, nc, K, doubles_at(at, kValues));
  w.to_insert = doubles_at(at, kToInsert);
  w.base_points = doubles_at(at, kBasePoints);
  w.base_knots = doubles_at(at, kBaseKnots);
  w.base_room = layout.base_room;
  w.refined_points = doubles_at(at, kRefinedPoints);
  w.stretch = {doubles_at(at, kStretchPoints), doubles_at(at, kStretchKnots),
               doubles_at(at, kStretchValues), layout.stretch_room};
  w.share = doubles_at(at, kShares);
  w.reach_lo = ints_at(at, kReachLo);
  w.reach_hi = ints_at(at, kReachHi);
  return w;
}

}  // namespace

int stable_raise(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                 double* Kh) {
  if (t == 0) {
    std::copy(P, P + static_cast<std::ptrdiff_t>(dim) * nc, Q);
    std::copy(K, K + nc + d + 1, Kh);
    return nc - 1;
  }
  const int s = interior_values(d, nc, K, nullptr);
  const Layout layout = scratch_layout(d, dim, nc, t, static_cast<std::size_t>(s));
  void* block = mxMalloc(block_bytes(layout.rows));
  const Carved at = carve(block, layout.rows);
  Work w = work_in(at, layout, d, dim, nc, K, s);
  int* first = ints_at(at, kRunFirst);
  int* last = ints_at(at, kRunLast);
  const int runs = find_runs(K, nc + d + 1, first, last);
  Curve in{P, K, nc};
  for (int j = 1; j <= t; ++j) {
    if (j > 1) next_runs(runs, first, last);
    // Step j writes Q and Kh when t - j is even, so that the last one lands there.
    const bool last_step = (t - j) % 2 == 0;
    double* out = last_step ? Q : doubles_at(at, kBetweenPoints);
    double* outK = last_step ? Kh : doubles_at(at, kBetweenKnots);
    in = Curve{out, outK, raise_by_one(d + j - 1, in, Runs{first, last, runs}, out, outK, w)};
  }
  mxFree(block);
  return in.count - 1;
}

double stable_raise_bound(int d, int t) {
  double bound = 0.0;
  for (int j = 1; j <= t; ++j) {
    // Step j raises degree q = d + j - 1 with interior multiplicities mu >= j.
    const int depth = (d + j - 1 + j - 1) / j;   // ceil(q / j) blends under a refined point
    const int terms = 2 + (d + j - 2) / (j + 1);  // runs in a window of q + 1 knots
    bound += 4.0 * depth + (terms + 1) / 2.0;     // 4 eps M a blend, (r + 1) eps M / 2 a sum
  }
  return bound;
}
