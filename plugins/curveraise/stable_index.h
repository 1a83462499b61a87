// SPDX-License-Identifier: BSD-3-Clause
// The index algebra of the stable method (stable_raise.h): where each run of equal knots
// stands in the knot vectors of one raise by one, which new points a run's terms go to,
// which runs a chain needs and where a chain's points stand. Pure functions of the run
// pattern (the copies of each distinct value), with no point arithmetic; the unit test
// builds every knot vector named here explicitly and checks each identity against it.
//
// One raise by one, from degree q to p = q + 1:
//   tau       the step's input knots: n points of degree q, n + q + 1 knots;
//   tau*      tau refined by one copy of every interior value: nr = n + s points;
//   tau'      the step's output knots, tau* with one more copy of each end value: nr + q + 3
//             knots for nr + 1 points of degree p, tau'[k] = tau*[k - 1] for 0 < k < len - 1;
//   run r     the r-th distinct value, 0 the start value, s + 1 the end value, at
//             tau'[first[r] .. last[r]]; an interior run has as many copies in tau* as in
//             tau', one more than in tau;
//   window i  tau'[i+1 .. i+p], the knots of new point i (0 <= i <= nr);
//   base      of class cls among m classes: tau refined once at every interior value whose
//             class (class_of) is not cls, for m >= 2; tau itself for m = 1;
//   v's chain tau* less one copy of v: the curve refined at every interior value but v's.
#pragma once

#include <algorithm>

// The runs of the step's tau': run r at tau'[first[r] .. last[r]], r = 0 .. count - 1.
struct Runs {
  const int* first;
  const int* last;
  int count;
  int copies(int r) const { return last[r] - first[r] + 1; }
};

// The runs of the first step's tau' from its input knots tau (len of them), into first and
// last: run r of tau at tau[f .. l] stands behind one new copy of each of runs 0 .. r - 1
// and gains one itself, so first[r] = f + r and last[r] = l + r + 1. Returns the count.
int find_runs(const double* tau, int len, int* first, int* last);

// The runs of the next step's tau' from this one's: every value gains one copy again.
void next_runs(int runs, int* first, int* last);

// The base a chain is refined from: of class cls among count classes.
struct Classes {
  int cls;
  int count;
};

// Interior run r (1 .. s) is of class (r - 1) % classes.
inline int class_of(int r, int classes) { return (r - 1) % classes; }

// The base lacks interior run r's new copy  <=>  r is of the base's class (with one class,
// every run is of class 0: said first, to spare the division).
inline bool base_lacks(const Classes& base, int r) {
  return base.count == 1 || class_of(r, base.count) == base.cls;
}

// The first run r >= from the base lacks: r = cls + 1 (mod count). The next is r + count.
inline int first_lacked(const Classes& base, int from) {
  const int m = base.count;
  return from + ((base.cls + 1 - from) % m + m) % m;
}

// How many of the interior runs 1 .. r (r >= 0) the base holds with their new copy: all but
// those of class cls, the runs 1 + cls + k * count <= r, of which there are (r + count - 1 -
// cls) / count (none for r <= cls; all r with one class, said first to spare the division).
inline int refined_up_to(const Classes& base, int r) {
  if (base.count == 1) return 0;
  return r - (r + base.count - 1 - base.cls) / base.count;
}

// Where run r's first copy stands in the base's knots (1 <= r): tau' less the new copies of
// runs 0 .. r - 1, plus those of runs 1 .. r - 1 the base holds.
inline int first_at(const Runs& runs, const Classes& base, int r) {
  return runs.first[r] - r + refined_up_to(base, r - 1);
}

// Where run r's last copy stands in the base's knots: tau' less the new copies of runs
// 0 .. r, plus those of runs 1 .. r the base holds.
inline int last_at(const Runs& runs, const Classes& base, int r) {
  return runs.last[r] - r - 1 + refined_up_to(base, r);
}

// Point k of v's chain is point k - offset of a curve whose knots hold v's last copy at
// position at and agree with the chain's around it: v's last copy stands at last[v] - 2
// in the chain's knots (tau' less its first knot and one copy of v), and points shift
// with their knots.
inline int chain_offset(const Runs& runs, int v, int at) { return (runs.last[v] - 2) - at; }

// Some window holds run v strictly inside  <=>  l - p + 1 <= f - 2  <=>  copies(v) + 2 <= p;
// the end runs never stand inside.
inline bool has_chain(int v, const Runs& runs, int p) {
  return v > 0 && v < runs.count - 1 && runs.copies(v) + 2 <= p;
}

// For each interior run v, the runs lo[v] .. hi[v] whose new copies its chain needs.
struct Reach {
  const int* lo;
  const int* hi;
};

// The runs v's chain needs with their new copy, lo .. hi (v itself on a side needing none).
// A window holding v inside holds all its copies and reach = q - copies(v) knots at most on
// either side. Below v those knots take the runs v - 1, v - 2, ... in turn, and need run r's
// new copy only where they take more than the copies(r) - 1 it had before:
//   run r < v is needed  <=>  (copies of runs r + 1 .. v - 1) + copies(r) <= reach,
// and likewise above. The end runs are no interior values: they gain no copy in tau*.
// Inline: it runs once for every interior value of every step.
inline void reached_runs(int q, int v, const Runs& runs, int* lo, int* hi) {
  const int reach = q - runs.copies(v);
  *lo = v;
  for (int held = 0; *lo > 1 && held + runs.copies(*lo - 1) <= reach; --*lo)
    held += runs.copies(*lo - 1);
  *hi = v;
  for (int held = 0; *hi < runs.count - 2 && held + runs.copies(*hi + 1) <= reach; ++*hi)
    held += runs.copies(*hi + 1);
}

// v's chain where it needs runs the base lacks: the base's points first .. last, a curve
// of degree q on the base's knots K[first .. last + q + 1], refined at the values of the
// runs lo .. hi it lacks (v's own excepted), inserted of them, below of those below v.
// Point k of the chain is point k - offset of the refined stretch.
struct Stretch {
  int first;
  int last;
  int inserted;
  int below;
  int offset;
};
Stretch stretch_around(int q, int v, int lo, int hi, const Runs& runs, const Classes& base);

// The most points a stretch holds at degree q < ph: it is the base's points A .. B refined
// at the runs inserted, so it holds
//   B - A + 1 + inserted = X + inserted + q - 1 points  (X + inserted + q when all lie below v),
// X the base's knots of the runs from min(low, v) to max(high, v) (the lowest and highest
// run inserted). A run inserted has one copy fewer in the base than in tau', v too, and the
// other runs there as many, so X + inserted <= C - 1, C the copies in tau' of those runs.
// The runs reached on either side of v hold at most q - copies(v) (reached_runs), so C <= 2
// (q - copies(v)) + copies(v), and the stretch holds at most 3q - copies(v) - 1 <= 3q - 3
// points, 4q - 2 knots, and q - 2 values inserted (two copies each at least).
constexpr int stretch_points(int ph) { return 3 * ph; }
constexpr int stretch_knots(int ph) { return 4 * ph; }
constexpr int stretch_values(int ph) { return ph; }

// The new points run v of tau', at tau'[f .. l], gives a term: window i holds c copies of v
// and adds c / p times the blossom at the window less one v, a point whose knots are
//  - v its first value:  f <= i + 1 <= l,  c = min(l, i + p) - i;  tau'[i+2 .. i+p] =
//    tau*[i+1 .. i+q], refined point i of tau*; for the last window, i = nr, point nr - 1,
//    whose knots are the same copies of the end value;
//  - v its last value, not its first:  f <= i + p <= l and i + 1 < f,  c = i + p - f + 1;
//    tau'[i+1 .. i+q] = tau*[i .. i+q-1], refined point i - 1 (i >= f - p >= 1 past run 0);
//  - v strictly inside:  i + 1 < f and l < i + p,  c = l - f + 1;  point i - 1 of v's chain.
// Windows i = from .. to, none when from > to.
struct Windows {
  int from;
  int to;
};
inline Windows first_value_windows(int f, int l, int nout) {  // 0 <= i < nout
  return {std::max(f - 1, 0), std::min(l - 1, nout - 1)};
}
inline int first_value_copies(int l, int p, int i) { return std::min(l, i + p) - i; }
inline int first_value_point(int i, int nr) { return i < nr ? i : i - 1; }
inline Windows last_value_windows(int f, int l, int p) {
  return {std::max(f - p, 0), std::min(f - 2, l - p)};
}
inline int last_value_copies(int f, int p, int i) { return i + p - f + 1; }
inline Windows inside_windows(int f, int l, int p) { return {l - p + 1, f - 2}; }
