// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/stable_raise.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "kernel/column_matrix.h"
#include "kernel/insert_knots.h"

namespace {

// A curve of degree q between the steps: n points of dim, n + q + 1 knots.
struct Curve {
  const double* P;
  const double* K;
  int n;
};

// The scratch of one call, carved from one block. Points are columns of dim doubles.
// The interior values are numbered 1..s in increasing order; with m classes, value r is
// of class (r - 1) % m, and the base of class c is the step's input refined once at every
// value of the other classes.
struct Scratch {
  int dim;
  int s;                  // distinct interior values
  const double* X;        // those values, increasing
  double* Xb;             // room for the values a base or tau* is refined at
  double* W;              // a curve between steps, taking turns with Q
  double* Wk;             // its knots, taking turns with Kh
  double* H;              // room for a base's points,
  double* Hk;             // and its knots,
  std::size_t base_room;  // for inputs of up to this many points
  double* R;              // the step's input refined once at every interior value
  double* S;              // the stretch of curve around one value, refined at neighbours
  double* Sk;             // its knots
  double* Y;              // those neighbours
  double* share;          // share[c] = c / p: the weight of c copies in a window of p knots
  int* first;             // per run of tau' (the step's output knots): its first position,
  int* last;              // its last,
  int* lo;                // and the lowest and the highest run its chain reaches (see
  int* hi;                // reached_runs)
};

// The runs of equal values of the first step's input knots tau (len of them), as
// positions in its tau', which has one more copy of every distinct value: run r of tau
// stands behind one more copy of each run below it and of the start run. Returns the
// count.
int find_runs(const double* tau, int len, int* first, int* last) {
  int runs = 0;
  for (int f = 0; f < len;) {
    int l = f;
    while (l + 1 < len && tau[l + 1] == tau[f]) ++l;
    first[runs] = f + runs;
    last[runs] = l + runs + 1;
    ++runs;
    f = l + 1;
  }
  return runs;
}

// The runs of the next step's tau' from this one's: the same values, one copy more each.
void next_runs(int runs, int* first, int* last) {
  for (int r = 0; r < runs; ++r) {
    first[r] += r;
    last[r] += r + 1;
  }
}

// The points of the curve refined by every interior value but that of run v of tau'
// (0 < v < runs - 1), around v: the points the averages take where run v stands strictly
// inside a window. Window i takes the point k = i - 1 of that refinement, at
// points + (k - offset) * dim.
struct Chain {
  const double* points;
  int offset;
};

// The windows hold at most q - mu - 1 knots on either side of run v's mu + 1 copies, so a
// neighbouring run needs its new copy only where those knots reach past its old ones: run
// r below v where q - mu - 1 >= (the copies of the runs between, new ones included) + (r's
// old copies) + 1, and likewise above. [lo, hi] receives the runs from the lowest to the
// highest that needs it (v itself on a side where none does).
void reached_runs(int q, int v, int runs, const Scratch& w, int* lo, int* hi) {
  auto copies = [&w](int r) { return w.last[r] - w.first[r] + 1; };
  const int reach = q - copies(v);
  *lo = v;
  for (int held = 0; *lo > 1 && held + copies(*lo - 1) <= reach; --*lo) held += copies(*lo - 1);
  *hi = v;
  for (int held = 0; *hi < runs - 2 && held + copies(*hi + 1) <= reach; ++*hi)
    held += copies(*hi + 1);
}

// The curve a chain is refined from: with m = 1 the step's input, whose runs all lack
// their new copy; with m >= 2 the base of class cls, whose runs of that class lack it.
struct Base {
  const double* P;
  const double* K;
  int cls;
  int m;
};

int class_of(int r, int m) { return (r - 1) % m; }

// The interior runs 1..r (r >= 0) that hold their new copy in the base.
int refined_up_to(const Base& base, int r) {
  if (base.m == 1) return 0;
  return r - (r + base.m - 1 - base.cls) / base.m;  // less those of class cls
}

// v's chain: the base refined, on the stretch [A, B] of its points whose parameter range
// reaches from the lowest to the highest run in [lo, hi] whose new copy the base lacks,
// at those runs' values. Run r of tau' starts at input knot first[r] - r and ends at
// last[r] - r - 1 (tau' has one more copy of the start value and of each interior run up
// to r), and the base has refined_up_to more copies before.
Chain refine_around(int q, const double* tau, int v, int lo, int hi, const Base& base,
                    const Scratch& w) {
  const int* first = w.first;
  const int* last = w.last;
  auto first_at = [&](int r) { return first[r] - r + refined_up_to(base, r - 1); };
  auto last_at = [&](int r) { return last[r] - r - 1 + refined_up_to(base, r); };
  int ny = 0;
  int below = 0;  // values of Y below v's
  int low = v;
  int high = v;
  for (int r = lo; r <= hi; ++r) {
    if (r == v || (base.m > 1 && class_of(r, base.m) != base.cls)) continue;
    if (ny == 0) low = r;
    high = r;
    below += r < v;
    w.Y[ny++] = tau[first[r]];
  }
  int A = 0;
  const double* stretch = base.P;
  if (ny > 0) {
    A = first_at(std::min(low, v)) - q;
    const int B = high > v ? last_at(high) - 1 : last_at(v);
    insert_knots(q, Columns<const double>{base.P + static_cast<std::ptrdiff_t>(w.dim) * A, w.dim},
                 w.dim, B - A, base.K + A, w.Y, ny, Columns<double>{w.S, w.dim}, w.Sk);
    stretch = w.S;
  }
  // v's last copy stands at last[v] - 2 in the refinement (tau' without its first knot and
  // without one copy of v), and at last_at(v) - A + below in the refined stretch.
  return {stretch, (last[v] - 2) - (last_at(v) - A + below)};
}

// out[i] = w * x (set) or out[i] + w * x (add), coordinate by coordinate.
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

// Run v of tau' (positions f..l) gives its term to every window i of p knots that holds
// it: window i = tau'[i+1..i+p] holds c = its count of copies of v, with weight share[c].
// Where v is the window's first value, the term is refined point i (i - 1 for the last
// window) and sets the sum; where it is the last value, refined point i - 1; strictly
// inside, point i - 1 of v's chain. Dims > 0 fixes the coordinate count at compile time
// (the common 1, 2 and 3); 0 takes the given one.
template <int Dims>
struct Terms {
  int p, dim;
  const double* share;
  double* out;
  int nout;
  double* at(double* base, int i) const { return base + static_cast<std::ptrdiff_t>(dim) * i; }
  const double* at(const double* base, int i) const {
    return base + static_cast<std::ptrdiff_t>(dim) * i;
  }
  // v as the first and as the last value of its windows: refined points.
  void ends(int f, int l, const double* refined, int nr) const {
    for (int i = std::max(f - 1, 0); i <= std::min(l - 1, nout - 1); ++i)
      set_term<Dims>(at(out, i), share[std::min(l, i + p) - i],
                     at(refined, i < nr ? i : i - 1), dim);
    for (int i = std::max(f - p, 0); i <= std::min(f - 2, l - p); ++i)
      add_term<Dims>(at(out, i), share[i + p - f + 1], at(refined, i - 1), dim);
  }
  // v strictly inside its windows: its chain's points.
  void inside(int f, int l, const Chain& chain) const {
    for (int i = std::max(f - p, l - p + 1); i <= f - 2; ++i)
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

// The input refined once at every interior value whose class (of m) is not cls, into
// H and Hk; the input itself for m = 1.
Base refine_base(int q, const Curve& in, int cls, int m, const Scratch& w) {
  if (m == 1) return {in.P, in.K, 0, 1};
  int nx = 0;
  for (int r = 1; r <= w.s; ++r)
    if (class_of(r, m) != cls) w.Xb[nx++] = w.X[r - 1];
  insert_knots(q, Columns<const double>{in.P, w.dim}, w.dim, in.n - 1, in.K, w.Xb, nx,
               Columns<double>{w.H, w.dim}, w.Hk);
  return {w.H, w.Hk, cls, m};
}

// tau*, the input refined once at every interior value, into R and outK + 1 (tau' is
// tau* with one more copy of each end value), from the base of class 0: refined at the
// values it lacks. Returns the refined points.
const double* refine_all(int q, const Curve& in, const Base& base, double* outK,
                         const Scratch& w) {
  int nx = 0;
  for (int r = 1; r <= w.s; ++r)
    if (base.m == 1 || class_of(r, base.m) == 0) w.Xb[nx++] = w.X[r - 1];
  const int n = in.n + w.s - nx;
  if (nx == 0) {
    std::copy(base.K, base.K + n + q + 1, outK + 1);
    return base.P;
  }
  insert_knots(q, Columns<const double>{base.P, w.dim}, w.dim, n - 1, base.K, w.Xb, nx,
               Columns<double>{w.R, w.dim}, outK + 1);
  return w.R;
}

// What refining v's chain from a base with m classes costs, in point operations: nothing
// when the base lacks no needed copy; otherwise copying the stretch (its knots' span and
// q more) and about q blends per inserted value. The base lacks the runs at distances
// that are multiples of m.
std::int64_t chain_cost(int q, int v, int lo, int hi, int m, const Scratch& w) {
  if (lo == v && hi == v) return 0;
  const int below = (v - lo) / m;
  const int above = (hi - v) / m;
  if (below + above == 0) return 0;
  const int span = w.last[v + above * m] - w.first[v - below * m];
  return span + q + std::int64_t{below + above} * q;
}

constexpr int kMostClasses = 16;

// The number of classes m (1 .. kMostClasses) for which the step costs least: each base
// costs a pass over the curve (n point copies and q blends per value it is refined at),
// tau* then needs the values of class 0, and the chains the insertions their base lacks.
// [lo, hi] of every interior run, from reached_runs, are in w.
int chain_classes(int q, int n, int runs, const Scratch& w) {
  const std::int64_t s = w.s;
  int best = 1;
  std::int64_t least = 0;
  for (int m = 1; m <= std::min<std::int64_t>(kMostClasses, std::max<std::int64_t>(s, 1)); ++m) {
    if (m > 1 && static_cast<std::size_t>(n) > w.base_room) break;
    std::int64_t cost = m == 1 ? s * q : m * std::int64_t{n} + (m - 1) * s * q + s * q / m;
    for (int v = 1; v < runs - 1 && (m == 1 || cost < least); ++v)
      cost += chain_cost(q, v, w.lo[v], w.hi[v], m, w);
    if (m == 1 || cost < least) {
      best = m;
      least = cost;
    }
  }
  return best;
}

// One raise of the degree-q curve in into (out, outK): n + s + 1 points of degree q + 1 on
// tau', whose runs w holds (find_runs, next_runs). With one class, each window's terms are
// summed in order of increasing value; with m >= 2 classes, its first and its last
// value's come first, then those inside the window class by class (class 0 first, a
// class's in order of increasing value), as each base in turn is refined.
int raise_by_one(int q, const Curve& in, double* out, double* outK, const Scratch& w) {
  const int p = q + 1;
  const int nr = in.n + w.s;
  const int len = nr + q + 3;
  const int runs = w.s + 2;
  for (int v = 1; v < runs - 1; ++v) reached_runs(q, v, runs, w, &w.lo[v], &w.hi[v]);
  const int m = chain_classes(q, in.n, runs, w);
  for (int c = 1; c <= p; ++c) w.share[c] = static_cast<double>(c) / p;
  auto has_chain = [&w, p, runs](int v) {
    return v > 0 && v < runs - 1 && w.last[v] - w.first[v] + 2 < p;
  };
  // Where no neighbour's new copy is reached, the chain is the base's own points.
  auto chain_of = [&](int v, const Base& base) {
    if (w.lo[v] == v && w.hi[v] == v)
      return Chain{base.P, v - 1 - refined_up_to(base, v)};
    return refine_around(q, outK, v, w.lo[v], w.hi[v], base, w);
  };
  with_terms(p, w.dim, w.share, out, nr + 1, [&](const auto& terms) {
    for (int cls = 0; cls < m; ++cls) {
      const Base base = refine_base(q, in, cls, m, w);
      if (cls == 0) {
        const double* refined = refine_all(q, in, base, outK, w);
        outK[0] = outK[1];
        outK[len - 1] = outK[len - 2];
        for (int v = 0; v < runs; ++v) {
          terms.ends(w.first[v], w.last[v], refined, nr);
          if (m == 1 && has_chain(v))
            terms.inside(w.first[v], w.last[v], chain_of(v, base));
        }
      }
      if (m == 1) break;
      for (int v = cls + 1; v < runs - 1; v += m)
        if (has_chain(v)) terms.inside(w.first[v], w.last[v], chain_of(v, base));
    }
  });
  return nr + 1;
}

// The distinct interior values of K into X when given; returns their count.
int interior_values(int d, int nc, const double* K, double* X) {
  int s = 0;
  for (int i = d + 1; i < nc; ++i)
    if (K[i] != K[i - 1]) {
      if (X != nullptr) X[s] = K[i];
      ++s;
    }
  return s;
}

// Room for the stretch around one value at degree q < ph: it spans at most 4q knots of
// tau' (the windows reach q - 1 beyond the run on either side, and the runs there hold at
// most q + 1 copies each) plus the q points before it, and gains at most one knot per run.
constexpr std::size_t stretch_points(int ph) { return 9 * static_cast<std::size_t>(ph); }

}  // namespace

int stable_raise(int d, const double* P, int dim, int nc, const double* K, int t, double* Q,
                 double* Kh) {
  if (t == 0) {
    std::copy(P, P + static_cast<std::ptrdiff_t>(dim) * nc, Q);
    std::copy(K, K + nc + d + 1, Kh);
    return nc - 1;
  }
  const int ph = d + t;
  const std::size_t s = interior_values(d, nc, K, nullptr);
  // Step j turns nc + (j - 1)(s + 1) points into nc + j (s + 1); the largest input is that
  // of step t, and W holds the output of every other step before it. A chain reaches
  // d - mu - 1 knots beyond its run and a neighbour holds mu + j copies in step j, so
  // bases serve at most the steps j <= d - 2.
  const auto input_of_step = [nc, s](int j) {
    return static_cast<std::size_t>(nc) + static_cast<std::size_t>(j - 1) * (s + 1);
  };
  const std::size_t n = input_of_step(t);
  const int base_steps = std::min(t, d - 2);
  const std::size_t nb = base_steps > 0 ? input_of_step(base_steps) : 0;
  const std::size_t dims = static_cast<std::size_t>(dim);
  const std::size_t stretch = stretch_points(ph);
  const std::size_t doubles = 2 * s + (dims + 1) * n + ph + (dims + 1) * (nb + s) + ph +
                              dims * (n + s) + (dims + 1) * stretch + ph + 1 + stretch + ph + 1;
  const std::size_t ints = 4 * (s + 2);
  double* block = static_cast<double*>(mxMalloc(doubles * sizeof(double) + ints * sizeof(int)));
  Scratch w;
  w.dim = dim;
  w.s = static_cast<int>(s);
  double* at = block;
  auto take = [&at](std::size_t count) {
    double* taken = at;
    at += count;
    return taken;
  };
  double* values = take(s);
  interior_values(d, nc, K, values);
  w.X = values;
  w.Xb = take(s);
  w.W = take(dims * n);
  w.Wk = take(n + ph);
  w.base_room = nb;
  w.H = take(dims * (nb + s));
  w.Hk = take(nb + s + ph);
  w.R = take(dims * (n + s));
  w.S = take(dims * stretch);
  w.Sk = take(stretch + ph + 1);
  w.Y = take(stretch);
  w.share = take(ph + 1);
  w.first = reinterpret_cast<int*>(at);
  w.last = w.first + s + 2;
  w.lo = w.last + s + 2;
  w.hi = w.lo + s + 2;
  // Step j writes Q and Kh when t - j is even, so that the last one lands there.
  Curve in{P, K, nc};
  find_runs(K, nc + d + 1, w.first, w.last);
  for (int j = 1; j <= t; ++j) {
    if (j > 1) next_runs(w.s + 2, w.first, w.last);
    const bool last_step = (t - j) % 2 == 0;
    double* out = last_step ? Q : w.W;
    double* outK = last_step ? Kh : w.Wk;
    in = Curve{out, outK, raise_by_one(d + j - 1, in, out, outK, w)};
  }
  mxFree(block);
  return in.n - 1;
}

double stable_raise_bound(int d, int t) {
  double bound = 0.0;
  for (int j = 1; j <= t; ++j) {
    const int depth = (d + j - 1 + j - 1) / j;  // ceil((d + j - 1) / j)
    const int terms = 2 + (d + j - 2) / (j + 1);
    bound += 4.0 * depth + (terms + 1) / 2.0;
  }
  return bound;
}
