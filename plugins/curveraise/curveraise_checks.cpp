// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/curveraise_checks.h"

#include <cstdint>

#include "plugins/curveraise/raise_degree.h"

namespace {

// a * b for non-negative a and b, false when it exceeds limit.
bool product_within(std::int64_t a, std::int64_t b, std::int64_t limit, std::int64_t* product) {
  if (b != 0 && a > limit / b) return false;
  *product = a * b;
  return true;
}

// raise_room(cols, t) columns of rows doubles, the most a result can hold, reported when
// its bytes lie beyond the address range.
void check_addressable(const char* fn, const char* what, int t, std::int64_t rows,
                       std::int64_t cols) {
  const std::int64_t limit = PTRDIFF_MAX;
  std::int64_t n = 0;
  if (!product_within(raise_room(cols, t), rows, limit, &n) ||
      !product_within(n, static_cast<std::int64_t>(sizeof(double)), limit, &n))
    report(fn, Kind::Size, "raising by %d may give %s of up to %lld x %lld x %lld doubles, more "
           "than can be addressed", t, what, static_cast<long long>(t) + 1,
           static_cast<long long>(rows), static_cast<long long>(cols));
}

}  // namespace

void check_not_degree_zero(const char* fn, int d) {
  if (d == 0)
    report(fn, Kind::Degree, "degree must be at least 1, got 0; a curve of degree 0 raised by "
           "T is repelem(P, 1, T+1) over repelem(K, T+1)");
}

void check_raised_degree(const char* fn, int d, int t, int max_degree) {
  if (t < 0) report(fn, Kind::Increment, "increment must be at least 0, got %d", t);
  if (d > max_degree)
    report(fn, Kind::Degree, "degree must be at most %d, got %d", max_degree, d);
  const std::int64_t raised = static_cast<std::int64_t>(d) + t;
  if (raised > max_degree)
    report(fn, Kind::Increment, "increment %d would raise degree %d to %lld; the new degree "
           "must be at most %d", t, d, static_cast<long long>(raised), max_degree);
}

void check_raise_room(const char* fn, const HostMatrix& P, const HostMatrix& K, int d, int t) {
  check_addressable(fn, "control points", t, P.rows, P.cols);
  check_addressable(fn, "knots", t, 1, K.cols);
  const std::int64_t nk = std::int64_t{P.cols} + d + 1;  // the knots read
  checked_int(fn, raise_room(P.cols, t), "control points that raising by %d may give", t);
  checked_int(fn, raise_room(nk, t), "knots that raising by %d may give", t);
}

void check_clamped(const char* fn, const HostMatrix& K, int nc, int d, const char* hint) {
  const double* k = K.data;
  if (k[0] != k[d])
    report(fn, Kind::Knots, "knot vector must be clamped: knots 1 to %d must be equal, but knot 1 "
           "is %s and knot %d is %s%s", d + 1, show(k[0]).text, d + 1, show(k[d]).text, hint);
  if (k[nc] != k[nc + d])
    report(fn, Kind::Knots, "knot vector must be clamped: knots %d to %d must be equal, but knot "
           "%d is %s and knot %d is %s%s", nc + 1, nc + d + 1, nc + 1, show(k[nc]).text,
           nc + d + 1, show(k[nc + d]).text, hint);
}

const char* clamped_hint(const HostMatrix& K, int rows, int d, const Hint& hint) {
  if (hint.text[0] == '\0') return "";
  const double* k = K.data;
  return k[0] == k[d] && k[rows] == k[rows + d] ? hint.text : "";
}

// Each loop ends inside the interior knots K[d+1..nc-1]: K[0] = K[d] < K[nc] = K[nc+d].
EmptyEnds empty_end_points(const HostMatrix& K, int nc, int d) {
  const double* k = K.data;
  EmptyEnds ends{0, 0};
  while (k[d + 1 + ends.first] == k[0]) ++ends.first;
  while (k[nc - 1 - ends.last] == k[nc]) ++ends.last;
  return ends;
}

// A run K[f..l] of more than d copies of one value is where the curve may break; the
// piece on its left has the knots up to the run's last copy, K[0..l], and l - d points,
// the piece on its right the knots from its first copy, K[f..], and the points from f.
// Whether there is one is asked first without a branch on the knots (runs of random lengths
// would mispredict about once each): in non-decreasing knots a run of more than d copies
// is some k[i] == k[i + d]. The message then looks for the first.
void check_interior_multiplicity(const char* fn, const HostMatrix& K, int first, int last,
                                 int d) {
  const double* k = K.data;
  bool longer = false;
  for (int i = first; i + d <= last; ++i) longer = longer | (k[i] == k[i + d]);
  if (!longer) return;
  for (int f = first; f <= last;) {
    int l = f;
    while (l + 1 <= last && k[l + 1] == k[f]) ++l;
    if (l - f + 1 > d)
      report(fn, Kind::Knots, "interior knot %s may occur at most %d times (the degree), but "
             "occurs %d times (knots %d to %d), where the curve may break: raise the pieces "
             "P(:, 1:%d) over K(1:%d) and P(:, %d:end) over K(%d:end) apart",
             show(k[f]).text, d, l - f + 1, f + 1, l + 1, l - d, l + 1, f + 1, f + 1);
    f = l + 1;
  }
}
