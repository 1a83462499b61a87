// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/stable_raise.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "kernel/checks.h"
#include "kernel/column_matrix.h"
#include "kernel/insert_knots.h"

// One raise by one, from degree q to p = q + 1, in the names used below:
//   tau      the step's input knots: n points of degree q, n + q + 1 knots;
//   tau*     tau refined by one copy of every interior value: nr = n + s points of degree q;
//   tau'     the step's output knots, len = nr + q + 3 of them for nr + 1 points of degree
//            p: tau* with one more copy of each end value, tau'[k] = tau*[k - 1], 0 < k < len - 1;
//   run r    the r-th distinct value of tau', 0 the start value, s + 1 the end value, standing
//            at tau'[first[r] .. last[r]]; an interior run has as many copies in tau* as in
//            tau', one more than in tau;
//   window i tau'[i+1 .. i+p], the knots of new point i.
// New point i is, by Prautzsch's identity (the p-blossom is the average of the q-blossoms
// of its arguments with one left out, and leaving out any copy of a value gives the same),
//
//   Q'[i] = sum over the distinct values v of window i of  (c / p) * b(window i less one v),
//
// c the copies of v in window i and b the blossom of the step's input. What is left is q
// knots that follow each other in tau* where v is the window's first or last value (a point
// of tau*), and in tau* less one copy of v where v stands inside (a point of v's chain).
// Terms lists the three cases; raise_by_one adds them up.

namespace {

// A curve of degree q between the steps: count points, count + q + 1 knots.
struct Curve {
  const double* points;
  const double* knots;
  int count;
};

// The runs of the step's tau': run r at tau'[first[r] .. last[r]], r = 0 .. count - 1.
struct Runs {
  const int* first;
  const int* last;
  int count;
  int copies(int r) const { return last[r] - first[r] + 1; }
};

// For each interior run v, the runs lo[v] .. hi[v] whose new copies its chain needs.
struct Reach {
  const int* lo;
  const int* hi;
};

// The distinct interior values of the first step's input, increasing: values[r - 1] is
// interior run r's in every step.
struct Interior {
  const double* values;
  int count;
};

// The runs of the first step's tau' from its input knots tau (len of them): run r of tau,
// at tau[f .. l], stands behind one new copy of each of runs 0 .. r - 1 and gains one
// itself, so last[r] = l + r + 1, and runs follow each other: first[r] = last[r - 1] + 1.
// Every copy writes its run's last (the run's last copy writes it last), so that no branch
// waits on where a run ends: runs of random lengths would mispredict about once each.
// Returns the count.
int find_runs(const double* tau, int len, int* first, int* last) {
  int runs = 0;
  for (int i = 0; i < len; ++i) {
    runs += i == 0 || tau[i] != tau[i - 1];
    last[runs - 1] = i + runs;
  }
  first[0] = 0;
  for (int r = 1; r < runs; ++r) first[r] = last[r - 1] + 1;
  return runs;
}

// The runs of the next step's tau' from this one's: every value gains one copy again.
void next_runs(int runs, int* first, int* last) {
  for (int r = 0; r < runs; ++r) {
    first[r] += r;
    last[r] += r + 1;
  }
}

// The runs v's chain needs with their new copy, lo .. hi (v itself on a side needing none).
// A window holding v inside holds all its copies and reach = q - copies(v) knots at most on
// either side. Below v those knots take the runs v - 1, v - 2, ... in turn, and need run r's
// new copy only where they take more than the copies(r) - 1 it had before:
//   run r < v is needed  <=>  (copies of runs r + 1 .. v - 1) + copies(r) <= reach,
// and likewise above. The end runs are no interior values: they gain no copy in tau*.
void reached_runs(int q, int v, const Runs& runs, int* lo, int* hi) {
  const int reach = q - runs.copies(v);
  *lo = v;
  for (int held = 0; *lo > 1 && held + runs.copies(*lo - 1) <= reach; --*lo)
    held += runs.copies(*lo - 1);
  *hi = v;
  for (int held = 0; *hi < runs.count - 2 && held + runs.copies(*hi + 1) <= reach; ++*hi)
    held += runs.copies(*hi + 1);
}

// The curve chains are refined from, of degree q: with one class the step's input, which
// lacks every interior run's new copy; with classes >= 2 the base of class cls, the input
// refined once at the values of every other class, which lacks its own class's only.
struct Base {
  const double* points;
  const double* knots;
  int cls;
  int classes;
};

// Interior run r (1 .. s) is of class (r - 1) % classes.
int class_of(int r, int classes) { return (r - 1) % classes; }

// How many of the interior runs 1 .. r (r >= 0) the base holds with their new copy: none
// with one class, else all but those of class cls, the runs 1 + cls + k * classes <= r,
// of which there are (r + classes - 1 - cls) / classes (none for r <= cls).
int refined_up_to(const Base& base, int r) {
  if (base.classes == 1) return 0;
  return r - (r + base.classes - 1 - base.cls) / base.classes;
}

// Where run r's first copy stands in the base's knots (1 <= r): tau' less the new copies of
// runs 0 .. r - 1, plus those of runs 1 .. r - 1 the base holds.
int first_at(const Runs& runs, const Base& base, int r) {
  return runs.first[r] - r + refined_up_to(base, r - 1);
}

// Where run r's last copy stands in the base's knots: tau' less the new copies of runs
// 0 .. r, plus those of runs 1 .. r the base holds.
int last_at(const Runs& runs, const Base& base, int r) {
  return runs.last[r] - r - 1 + refined_up_to(base, r);
}

// v's chain: points of tau* less one copy of v (the input refined at every interior value
// but v's), on a stretch around v. Point k of that refinement is at points + (k - offset)
// * dim.
struct Chain {
  const double* points;
  int offset;
};

// The offset of a chain whose points' knots hold v's last copy at position at: it stands at
// last[v] - 2 in tau* less one v (tau' less its first knot and one copy of v), and points
// shift with their knots.
int chain_offset(const Runs& runs, int v, int at) { return (runs.last[v] - 2) - at; }

// Room for the stretch of one chain: its points, their knots, the values inserted.
struct StretchRoom {
  double* points;
  double* knots;
  double* values;
  std::size_t most_points;
};

// Room for one chain's stretch at degree q < ph. The stretch (refine_around) is the base's
// points A .. B refined at the runs inserted, so it holds
//   B - A + 1 + inserted = X + inserted + q - 1 points  (X + inserted + q when all lie below v),
// X the base's knots of the runs from min(low, v) to max(high, v). A run inserted has one
// copy fewer in the base than in tau', v too, and the other runs there as many, so X +
// inserted <= C - 1, C the copies in tau' of those runs. The runs reached on either side of
// v hold at most q - copies(v) (reached_runs), so C <= 2 (q - copies(v)) + copies(v), and
// the stretch holds at most 3q - copies(v) - 1 <= 3q - 3 points, 4q - 2 knots, and q - 2
// values inserted (two copies each at least): within the rooms below for every q < ph.
// refine_around checks the points against theirs.
constexpr std::size_t stretch_points(std::size_t ph) { return 3 * ph; }
constexpr std::size_t stretch_knots(std::size_t ph) { return 4 * ph; }
constexpr std::size_t stretch_values(std::size_t ph) { return ph; }

// v's chain where it needs runs the base lacks: the base's points A .. B, a curve of degree
// q on the base's knots K[A .. B + q + 1] over [K[A + q], K[B + 1]], refined at those runs'
// values into room (afresh for each v).
Chain refine_around(int q, const double* tau_prime, int v, int lo, int hi, const Runs& runs,
                    const Base& base, int dim, StretchRoom& room) {
  int inserted = 0;
  int below = 0;  // of them below v
  int low = v;    // the lowest and the highest run inserted
  int high = v;
  for (int r = lo; r <= hi; ++r) {
    if (r == v || (base.classes > 1 && class_of(r, base.classes) != base.cls)) continue;
    if (inserted == 0) low = r;
    high = r;
    below += r < v;
    room.values[inserted++] = tau_prime[runs.first[r]];
  }
  // None (all reached are of other classes): the base's own points.
  if (inserted == 0) return {base.points, chain_offset(runs, v, last_at(runs, base, v))};
  // K[A + q] = the first copy of min(low, v): no value inserted lies below the stretch.
  const int A = first_at(runs, base, std::min(low, v)) - q;
  // K[B + 1] = the last copy of high when high > v (no value lies above), else the first
  // knot past v's run.
  const int B = high > v ? last_at(runs, base, high) - 1 : last_at(runs, base, v);
  [[maybe_unused]] const int points = B - A + 1 + inserted;
  CURVE_CHECK(static_cast<std::size_t>(points) <= room.most_points);
  insert_knots(q, Columns<const double>{base.points + static_cast<std::ptrdiff_t>(dim) * A, dim},
               dim, B - A, base.knots + A, room.values, inserted, Columns<double>{room.points, dim},
               room.knots);
  // v's last copy, at last_at(v) in the base, has moved by A down and by those below up.
  const Chain chain{room.points, chain_offset(runs, v, last_at(runs, base, v) - A + below)};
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

// The terms run v of tau', at tau'[f .. l], gives the new points: window i holds c copies of
// v and adds share[c] = c / p times the blossom at the window less one v, which is
//  - v its first value:  f <= i + 1 <= l,  c = min(l, i + p) - i;  tau'[i+2 .. i+p] =
//    tau*[i+1 .. i+q], refined point i; for the last window, i = nr, point nr - 1, whose
//    knots are the same copies of the end value. The first term sets the sum.
//  - v its last value, not its first:  f <= i + p <= l and i + 1 < f,  c = i + p - f + 1;
//    tau'[i+1 .. i+q] = tau*[i .. i+q-1], refined point i - 1 (i >= f - p >= 1 past run 0).
//  - v strictly inside:  i + 1 < f and l < i + p,  c = l - f + 1;  point i - 1 of v's chain.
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
    // v first:  f <= i + 1 <= l,  0 <= i <= nr
    for (int i = std::max(f - 1, 0); i <= std::min(l - 1, nout - 1); ++i)
      set_term<Dims>(at(out, i), share[std::min(l, i + p) - i],
                     at(refined, i < nr ? i : i - 1), dim);
    // v last, not first:  f <= i + p <= l,  i + 1 < f,  0 <= i
    for (int i = std::max(f - p, 0); i <= std::min(f - 2, l - p); ++i)
      add_term<Dims>(at(out, i), share[i + p - f + 1], at(refined, i - 1), dim);
  }
  void inside(int f, int l, const Chain& chain) const {
    const int p = degree;
    // v inside:  l < i + p,  i + 1 < f
    for (int i = l - p + 1; i <= f - 2; ++i)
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

// Some window holds run v strictly inside  <=>  l - p + 1 <= f - 2  <=>  copies(v) + 2 <= p;
// the end runs never stand inside.
bool has_chain(int v, const Runs& runs, int p) {
  return v > 0 && v < runs.count - 1 && runs.copies(v) + 2 <= p;
}

// The input refined once at every interior value whose class (of classes) is not cls, into
// points and knots; the input itself for one class.
Base refine_base(int q, const Curve& in, int cls, int classes, const Interior& interior,
                 int dim, double* points, double* knots, double* to_insert) {
  if (classes == 1) return {in.points, in.knots, 0, 1};
  int count = 0;
  for (int r = 1; r <= interior.count; ++r)
    if (class_of(r, classes) != cls) to_insert[count++] = interior.values[r - 1];
  insert_knots(q, Columns<const double>{in.points, dim}, dim, in.count - 1, in.knots, to_insert,
               count, Columns<double>{points, dim}, knots);
  return {points, knots, cls, classes};
}

// tau* from the base of class 0, refined at the values it lacks, and tau' from it: tau*'s
// points into points (or the base's own where it lacks none), tau' into tau_prime.
// Returns tau*'s points.
const double* refine_all(int q, const Curve& in, const Base& base, const Interior& interior,
                         int dim, double* points, double* tau_prime, double* to_insert) {
  int count = 0;
  for (int r = 1; r <= interior.count; ++r)
    if (base.classes == 1 || class_of(r, base.classes) == 0)
      to_insert[count++] = interior.values[r - 1];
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

// What v's chain costs from a base of m classes, in point operations: nothing where the
// base holds every run it needs; otherwise copying its stretch (about the span of tau'
// from the lowest to the highest run inserted, and q points) and q blends per value
// inserted. The base lacks v's own class: the runs whose distance to v is a multiple of m.
std::int64_t chain_cost(int q, int v, int lo, int hi, int m, const Runs& runs) {
  if (lo == v && hi == v) return 0;
  const int below = (v - lo) / m;
  const int above = (hi - v) / m;
  if (below + above == 0) return 0;
  const int span = runs.last[v + above * m] - runs.first[v - below * m];
  return span + q + std::int64_t{below + above} * q;
}

// The most classes chain_classes tries. Its estimate falls with m while the chains' cost
// (about s q^2 / m with simple knots) outweighs the bases' (about m (n + s q)): least near
// m = q / sqrt(q + n / s), at most about sqrt(q) <= 10; and no m above (q - 2) / 2 <= 48,
// the most runs a chain reaches on a side, lowers any chain's cost. Measured: no step chose
// more than 12 classes (degree 99, simple uniform knots, where chains reach farthest), at
// most 7 on the bench's curveraise cases, and a cap of 100 changed no choice there nor on
// 3000 random curves (degree up to 97, 100 to 600 interior values). The cap bounds the
// search: each m tried adds up chain costs over the runs.
constexpr int kMostClasses = 16;

// The number of classes m for which the step costs least, in point operations:
//  - m = 1: tau* from the input, q blends for each of the s values, and the chains;
//  - m >= 2: m bases, each a copy of the input's n points and q blends for each value of
//    another class, m n + (m - 1) s q in all; tau* from base 0, q blends for each of about
//    s / m values; and the chains, from their bases.
// Bases have room only for inputs of up to base_room points. A candidate stops adding up
// chains once it costs as much as the best so far.
int chain_classes(int q, int n, const Runs& runs, const Reach& reach, std::size_t base_room) {
  const std::int64_t s = runs.count - 2;
  int best = 1;
  std::int64_t least = 0;
  for (int m = 1; m <= std::min<std::int64_t>(kMostClasses, std::max<std::int64_t>(s, 1)); ++m) {
    if (m > 1 && static_cast<std::size_t>(n) > base_room) break;
    std::int64_t cost = m == 1 ? s * q : m * std::int64_t{n} + (m - 1) * s * q + s * q / m;
    for (int v = 1; v < runs.count - 1 && (m == 1 || cost < least); ++v)
      cost += chain_cost(q, v, reach.lo[v], reach.hi[v], m, runs);
    if (m == 1 || cost < least) {
      best = m;
      least = cost;
    }
  }
  return best;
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
      return Chain{base.points, chain_offset(runs, v, last_at(runs, base, v))};
    return refine_around(q, outK, v, reach.lo[v], reach.hi[v], runs, base, w.dim, w.stretch);
  };
  with_terms(p, w.dim, w.share, out, nr + 1, [&](const auto& terms) {
    for (int cls = 0; cls < m; ++cls) {
      const Base base =
          refine_base(q, in, cls, m, w.interior, w.dim, w.base_points, w.base_knots, w.to_insert);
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

// The call's scratch block: one row per buffer, carved in this order. scratch_layout is
// the one table of their sizes: the block's size and every row's place both come from it.
enum Row {
  kValues,
  kToInsert,
  kBetweenPoints,
  kBetweenKnots,
  kBasePoints,
  kBaseKnots,
  kRefinedPoints,
  kStretchPoints,
  kStretchKnots,
  kStretchValues,
  kShares,
  kRunFirst,  // the rows of ints, after those of doubles so that every row is aligned
  kRunLast,
  kReachLo,
  kReachHi,
  kRows
};
using Rows = std::array<std::size_t, kRows>;  // the elements of each row

constexpr std::size_t element_size(int row) {
  return row < kRunFirst ? sizeof(double) : sizeof(int);
}

struct Layout {
  Rows rows;
  std::size_t base_room;      // Work::base_room
  std::size_t stretch_room;   // StretchRoom::most_points
};

// The rows for raising dim x nc points of degree d, with s distinct interior values, by
// t >= 1. Step j raises nc + (j - 1)(s + 1) points to nc + j (s + 1), so step t's input is
// the largest curve the between rows hold (every output but the last), of degree ph - 1 at
// most. Bases: in step j every interior run of tau' holds j + 1 copies at least and q = d +
// j - 1, so a chain's reach q - copies(v) <= d - 2 takes a neighbour's j + 1 copies only
// while j <= d - 3. Bases are made in those steps only (chain_classes, base_room), from
// inputs refined at fewer than s values.
Layout scratch_layout(int d, int dim, int nc, int t, std::size_t s) {
  const std::size_t ph = static_cast<std::size_t>(d) + t;
  const auto input_of_step = [nc, s](int j) {
    return static_cast<std::size_t>(nc) + static_cast<std::size_t>(j - 1) * (s + 1);
  };
  const std::size_t n = input_of_step(t);
  const int base_steps = std::min(t, d - 3);
  const std::size_t nb = base_steps > 0 ? input_of_step(base_steps) : 0;
  const std::size_t dims = static_cast<std::size_t>(dim);
  Rows rows{};
  rows[kValues] = s;                               // the distinct interior values
  rows[kToInsert] = s;                             // some of them
  rows[kBetweenPoints] = dims * n;                 // a curve between steps (Q's turn partner)
  rows[kBetweenKnots] = n + ph;                    // its knots (Kh's)
  rows[kBasePoints] = nb > 0 ? dims * (nb + s) : 0;
  rows[kBaseKnots] = nb > 0 ? nb + s + ph : 0;
  rows[kRefinedPoints] = dims * (n + s);           // tau*'s points
  rows[kStretchPoints] = dims * stretch_points(ph);
  rows[kStretchKnots] = stretch_knots(ph);
  rows[kStretchValues] = stretch_values(ph);
  rows[kShares] = ph + 1;                          // share[1 .. p]
  for (int r = kRunFirst; r < kRows; ++r) rows[r] = s + 2;  // one per run of tau'
  return {rows, nb, stretch_points(ph)};
}

std::size_t block_bytes(const Rows& rows) {
  std::size_t bytes = 0;
  for (int r = 0; r < kRows; ++r) bytes += rows[r] * element_size(r);
  return bytes;
}

// Where each row starts in a block of block_bytes(rows).
std::array<char*, kRows> carve(void* block, const Rows& rows) {
  std::array<char*, kRows> at{};
  char* next = static_cast<char*>(block);
  for (int r = 0; r < kRows; ++r) {
    at[r] = next;
    next += rows[r] * element_size(r);
  }
  return at;
}

double* doubles_at(const std::array<char*, kRows>& at, Row r) {
  return reinterpret_cast<double*>(at[r]);
}
int* ints_at(const std::array<char*, kRows>& at, Row r) { return reinterpret_cast<int*>(at[r]); }

// The steps' work rows of a carved block, the interior values of K written into theirs.
Work work_in(const std::array<char*, kRows>& at, const Layout& layout, int d, int dim, int nc,
             const double* K, int s) {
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
  const std::array<char*, kRows> at = carve(block, layout.rows);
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
