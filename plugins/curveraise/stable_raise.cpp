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
// The interior values are numbered 1..s in increasing order and fall into two classes by
// the parity of their number; a half refinement is the step's input refined once at every
// value of one class.
struct Scratch {
  int dim;
  int s;                  // distinct interior values
  const double* X;        // those values, increasing
  const double* Xc[2];    // the values of class 0 (even numbers) and of class 1 (odd)
  int count[2];           // how many of each
  double* W;              // a curve between steps, taking turns with Q
  double* Wk;             // its knots, taking turns with Kh
  double* H[2];           // room for the half refinements' points,
  double* Hk[2];          // and their knots,
  std::size_t half_room;  // for inputs of up to this many points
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

// The runs of equal values of the input knots tau (n + q + 1 of them), as positions in
// tau', which has one more copy of every distinct value: run r of tau holds one more copy
// of each run below it in tau', and the start run one more before it. Returns the count.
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

// The curve a chain is refined from: the step's input (cls -1), or the input refined once
// at every interior value of class cls.
struct Base {
  const double* P;
  const double* K;
  int cls;
};

// Class-cls runs among interior runs 1..r: they hold one more copy in such a base.
int refined_up_to(int cls, int r) { return cls < 0 ? 0 : (r + cls) / 2; }

// v's chain: the base refined, on the stretch [A, B] of its points whose parameter range
// reaches from the lowest to the highest run in [lo, hi] whose new copy the base lacks,
// at those runs' values. Run r of tau' starts at input knot first[r] - r and ends at
// last[r] - r - 1 (tau' has one more copy of the start value and of each interior run up
// to r), and the base has refined_up_to more copies before.
Chain refine_around(int q, const double* tau, int v, int lo, int hi, const Base& base,
                    const Scratch& w) {
  const int* first = w.first;
  const int* last = w.last;
  auto lacks = [&base, v](int r) { return r != v && (base.cls < 0 || r % 2 != base.cls); };
  auto first_at = [&](int r) { return first[r] - r + refined_up_to(base.cls, r - 1); };
  auto last_at = [&](int r) { return last[r] - r - 1 + refined_up_to(base.cls, r); };
  int ny = 0;
  int below = 0;  // values of Y below v's
  int low = v;
  int high = v;
  for (int r = lo; r <= hi; ++r) {
    if (!lacks(r)) continue;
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
void set_term(double* out, double w, const double* x, int dim) {
  for (int c = 0; c < dim; ++c) out[c] = w * x[c];
}
void add_term(double* out, double w, const double* x, int dim) {
  for (int c = 0; c < dim; ++c) out[c] = out[c] + w * x[c];
}

// Run v of tau' (positions f..l) gives its term to every window i of p knots that holds
// it: window i = tau'[i+1..i+p] holds c = its count of copies of v, with weight share[c].
// Where v is the window's first value, the term is refined point i (i - 1 for the last
// window) and sets the sum; where it is the last value, refined point i - 1; strictly
// inside, point i - 1 of v's chain. Runs come in increasing order, so each window's
// terms are added in order of increasing value.
// Dims > 0 fixes the coordinate count at compile time (the common 1, 2 and 3); 0 takes
// the given one.
template <int Dims>
void add_run_terms(int p, int f, int l, const double* refined, int nr, const Chain& chain,
                   const double* share, double* out, int nout, int given) {
  const int dim = Dims > 0 ? Dims : given;
  auto point = [dim](auto* base, int i) {
    return base + static_cast<std::ptrdiff_t>(dim) * i;
  };
  for (int i = std::max(f - 1, 0); i <= std::min(l - 1, nout - 1); ++i)
    set_term(point(out, i), share[std::min(l, i + p) - i], point(refined, i < nr ? i : i - 1),
             dim);
  for (int i = std::max(f - p, 0); i <= std::min(f - 2, l - p); ++i)
    add_term(point(out, i), share[i + p - f + 1], point(refined, i - 1), dim);
  for (int i = std::max(f - p, l - p + 1); i <= f - 2; ++i)
    add_term(point(out, i), share[l - f + 1], point(chain.points, i - 1 - chain.offset), dim);
}

// The input refined at class c into H[c] and Hk[c]; the input itself when the class is
// empty.
Base refine_half(int q, const Curve& in, int c, const Scratch& w) {
  if (w.count[c] == 0) return {in.P, in.K, c};
  insert_knots(q, Columns<const double>{in.P, w.dim}, w.dim, in.n - 1, in.K, w.Xc[c],
               w.count[c], Columns<double>{w.H[c], w.dim}, w.Hk[c]);
  return {w.H[c], w.Hk[c], c};
}

// tau*, the input refined once at every interior value, into R and outK + 1 (tau' is
// tau* with one more copy of each end value): from the class-0 half when there is one,
// refined at class 1. Returns the refined points.
const double* refine_all(int q, const Curve& in, const Base* half0, double* outK,
                         const Scratch& w) {
  const Curve from = half0 != nullptr ? Curve{half0->P, half0->K, in.n + w.count[0]} : in;
  const double* X = half0 != nullptr ? w.Xc[1] : w.X;
  const int nx = half0 != nullptr ? w.count[1] : w.s;
  if (nx == 0) {
    std::copy(from.K, from.K + from.n + q + 1, outK + 1);
    return from.P;
  }
  insert_knots(q, Columns<const double>{from.P, w.dim}, w.dim, from.n - 1, from.K, X, nx,
               Columns<double>{w.R, w.dim}, outK + 1);
  return w.R;
}

// What refining v's chain from a base of class cls costs, in point operations: nothing
// when the base lacks no needed copy; otherwise copying the stretch (its knots' span and q
// more) and about q blends per inserted value.
std::int64_t chain_cost(int q, int v, int lo, int hi, int cls, const Scratch& w) {
  int low = -1;
  int high = v;
  int ny = 0;
  for (int r = lo; r <= hi; ++r) {
    if (r == v || (cls >= 0 && r % 2 == cls)) continue;
    if (low < 0) low = r;
    high = r;
    ++ny;
  }
  if (ny == 0) return 0;
  return (w.last[std::max(high, v)] - w.first[std::min(low, v)] + q) + std::int64_t{ny} * q;
}

// Whether to refine the chains from the two half refinements rather than from the input:
// each half costs a pass over the curve (n point copies, q blends per value of its class,
// less half of that saved in refining everything from the class-0 half), and spares the
// chains the insertions of the other class.
// [lo, hi] of every interior run, from reached_runs, are in w.
bool chains_from_halves(int q, int n, int runs, const Scratch& w) {
  if (static_cast<std::size_t>(n) > w.half_room) return false;
  std::int64_t from_input = 0;
  std::int64_t from_halves = 2 * std::int64_t{n} + std::int64_t{w.s} * q / 2;
  for (int v = 1; v < runs - 1; ++v) {
    if (w.lo[v] == v && w.hi[v] == v) continue;
    from_input += chain_cost(q, v, w.lo[v], w.hi[v], -1, w);
    from_halves += chain_cost(q, v, w.lo[v], w.hi[v], 1 - v % 2, w);
  }
  return from_halves < from_input;
}

// One raise of the degree-q curve in into (out, outK): n + s + 1 points of degree q + 1 on
// tau'.
int raise_by_one(int q, const Curve& in, double* out, double* outK, const Scratch& w) {
  const int p = q + 1;
  const int nr = in.n + w.s;
  const int len = nr + q + 3;
  const int runs = find_runs(in.K, in.n + q + 1, w.first, w.last);
  for (int v = 1; v < runs - 1; ++v) reached_runs(q, v, runs, w, &w.lo[v], &w.hi[v]);
  const bool halves = chains_from_halves(q, in.n, runs, w);
  Base base[2] = {{in.P, in.K, -1}, {in.P, in.K, -1}};
  if (halves) {
    base[0] = refine_half(q, in, 0, w);
    base[1] = refine_half(q, in, 1, w);
  }
  const double* refined = refine_all(q, in, halves ? &base[0] : nullptr, outK, w);
  outK[0] = outK[1];
  outK[len - 1] = outK[len - 2];
  for (int c = 1; c <= p; ++c) w.share[c] = static_cast<double>(c) / p;
  for (int v = 0; v < runs; ++v) {
    const int f = w.first[v];
    const int l = w.last[v];
    // A chain of v's class is refined from the half at the other class.
    Chain chain{nullptr, 0};
    if (v > 0 && v < runs - 1 && l - f + 2 < p)
      chain = refine_around(q, outK, v, w.lo[v], w.hi[v], base[1 - v % 2], w);
    switch (w.dim) {
      case 1: add_run_terms<1>(p, f, l, refined, nr, chain, w.share, out, nr + 1, 1); break;
      case 2: add_run_terms<2>(p, f, l, refined, nr, chain, w.share, out, nr + 1, 2); break;
      case 3: add_run_terms<3>(p, f, l, refined, nr, chain, w.share, out, nr + 1, 3); break;
      default: add_run_terms<0>(p, f, l, refined, nr, chain, w.share, out, nr + 1, w.dim);
    }
  }
  return nr + 1;
}

// The distinct interior values of K, those of odd number (1, 3, ...) into odd and those
// of even number into even, when given; returns their count.
int interior_values(int d, int nc, const double* K, double* odd, double* even) {
  int s = 0;
  for (int i = d + 1; i < nc; ++i) {
    if (K[i] == K[i - 1]) continue;
    ++s;
    if (odd != nullptr) (s % 2 ? odd[s / 2] : even[s / 2 - 1]) = K[i];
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
  const std::size_t s = interior_values(d, nc, K, nullptr, nullptr);
  const std::size_t odd = (s + 1) / 2;
  const std::size_t even = s / 2;
  // Step j turns nc + (j - 1)(s + 1) points into nc + j (s + 1); the largest input is that
  // of step t, and W holds the output of every other step before it. A chain reaches
  // d - mu - 1 knots beyond its run and a neighbour holds mu + j copies in step j, so the
  // half refinements serve at most the steps j <= d - 2.
  const auto input_of_step = [nc, s](int j) {
    return static_cast<std::size_t>(nc) + static_cast<std::size_t>(j - 1) * (s + 1);
  };
  const std::size_t n = input_of_step(t);
  const int half_steps = std::min(t, d - 2);
  const std::size_t nh = half_steps > 0 ? input_of_step(half_steps) : 0;
  const std::size_t dims = static_cast<std::size_t>(dim);
  const std::size_t stretch = stretch_points(ph);
  const std::size_t doubles = 2 * s + (dims + 1) * n + ph + (dims + 1) * (nh + even) + ph +
                              (dims + 1) * (nh + odd) + ph + dims * (n + s) +
                              (dims + 1) * stretch + ph + 1 + stretch + ph + 1;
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
  double* values = take(2 * s);
  interior_values(d, nc, K, values, values + odd);
  std::merge(values, values + odd, values + odd, values + s, values + s);
  w.X = values + s;
  w.Xc[1] = values;
  w.Xc[0] = values + odd;
  w.count[1] = static_cast<int>(odd);
  w.count[0] = static_cast<int>(even);
  w.W = take(dims * n);
  w.Wk = take(n + ph);
  w.half_room = nh;
  w.H[0] = take(dims * (nh + even));
  w.Hk[0] = take(nh + even + ph);
  w.H[1] = take(dims * (nh + odd));
  w.Hk[1] = take(nh + odd + ph);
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
  for (int j = 1; j <= t; ++j) {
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
