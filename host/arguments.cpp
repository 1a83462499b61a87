#include "host/arguments.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// "NaN", "Inf", "-Inf" or the value, for messages.
const char* show(double x, char (&text)[32]) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  std::snprintf(text, sizeof text, "%.15g", x);
  return text;
}

void check_class(const mxArray* arg, const char* fn, const char* name, const char* shape) {
  if (mxIsDouble(arg) && !mxIsComplex(arg) && !mxIsSparse(arg)) return;
  const char* given = !mxIsDouble(arg) ? mxGetClassName(arg)
                      : mxIsComplex(arg) ? "complex double" : "sparse double";
  report(fn, "class", "%s must be a real, full double %s, got %s", name, shape, given);
}

int checked_count(std::size_t count, const char* fn, const char* name, const char* what) {
  if (count > static_cast<std::size_t>(INT_MAX))
    report(fn, "size", "too many %s in %s (%zu; at most %d)", what, name, count, INT_MAX);
  return static_cast<int>(count);
}

}  // namespace

void report(const char* fn, const char* kind, const char* format, ...) {
  char id[64];
  char message[512];
  std::snprintf(id, sizeof id, "%s:%s", fn, kind);
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // The text goes through "%s", so nothing in it is taken as a format.
  mexErrMsgIdAndTxt(id, "%s\n", message);
  std::abort();  // the host's error routine does not return
}

int read_whole(const mxArray* arg, const char* fn, const char* name) {
  check_class(arg, fn, name, "scalar");
  const std::size_t rows = mxGetM(arg);
  const std::size_t cols = mxGetN(arg);
  if (rows != 1 || cols != 1)
    report(fn, name, "%s must be a scalar, got a %zux%zu matrix", name, rows, cols);
  const double value = mxGetScalar(arg);
  // Truncation toward zero keeps every value above INT_MIN - 1 and below INT_MAX + 1.
  if (!(value > INT_MIN - 1.0 && value < INT_MAX + 1.0)) {
    char text[32];
    report(fn, name, "%s must be finite and within the int range, got %s", name,
           show(value, text));
  }
  return static_cast<int>(value);
}

HostMatrix read_matrix(const mxArray* arg, const char* fn, const char* name) {
  check_class(arg, fn, name, "matrix");
  HostMatrix m;
  m.data = mxGetPr(arg);
  m.rows = checked_count(mxGetM(arg), fn, name, "rows");
  m.cols = checked_count(mxGetN(arg), fn, name, "columns");
  m.count = static_cast<std::int64_t>(m.rows) * m.cols;
  return m;
}

void check_degree(const char* fn, int d, int low, int nc) {
  check_degree_at_least(fn, d, low);
  if (d > nc - 1)
    report(fn, "degree", "degree %d needs at least %lld control points, got %d", d,
           static_cast<long long>(d) + 1, nc);
}

void check_knots(const char* fn, const HostMatrix& K, int nc, int d) {
  check_knot_count(fn, K, nc, d, 1, false);
  check_knot_range(fn, K, 0, static_cast<std::int64_t>(nc) + d);
}

void check_knot_row(const char* fn, const HostMatrix& K) {
  if (K.rows != 1)
    report(fn, "knots", "knot vector must be a single row, got a %dx%d matrix", K.rows, K.cols);
}

int row_length(const HostMatrix& row) { return row.count == 0 ? 0 : row.cols; }

// ---- Degree elevation (curveraise) ---------------------------------------------------

namespace {

// a * b for non-negative a and b, false when it exceeds limit.
bool product_within(std::int64_t a, std::int64_t b, std::int64_t limit, std::int64_t* product) {
  if (b != 0 && a > limit / b) return false;
  *product = a * b;
  return true;
}

// Bytes of a block of blocks * rows * cols doubles, reported when beyond the address range.
std::size_t block_bytes(const char* fn, const char* what, int t, std::int64_t rows,
                        std::int64_t cols) {
  const std::int64_t limit = PTRDIFF_MAX;
  std::int64_t n = 0;
  if (!product_within(std::int64_t{t} + 1, rows, limit, &n) ||
      !product_within(n, cols, limit, &n) ||
      !product_within(n, static_cast<std::int64_t>(sizeof(double)), limit, &n))
    report(fn, "size", "raising by %d needs a %s of %lld x %lld x %lld doubles, more than can "
           "be addressed", t, what, static_cast<long long>(t) + 1, static_cast<long long>(rows),
           static_cast<long long>(cols));
  return static_cast<std::size_t>(n);
}

}  // namespace

void check_increment(const char* fn, int d, int t, int max_degree) {
  if (t < 0) report(fn, "increment", "increment must be at least 0, got %d", t);
  if (d > max_degree)
    report(fn, "degree", "degree must be at most %d, got %d", max_degree, d);
  const std::int64_t raised = static_cast<std::int64_t>(d) + t;
  if (raised > max_degree)
    report(fn, "increment", "increment %d would raise degree %d to %lld; the new degree "
           "must be at most %d", t, d, static_cast<long long>(raised), max_degree);
}

RaiseRoom check_raise_room(const char* fn, const HostMatrix& P, const HostMatrix& K, int d,
                           int t) {
  RaiseRoom room;
  room.point_bytes = block_bytes(fn, "control-point block", t, P.rows, P.cols);
  room.knot_bytes = block_bytes(fn, "knot block", t, 1, K.cols);
  const std::int64_t points = (std::int64_t{t} + 1) * P.cols;
  if (points > INT_MAX)
    report(fn, "size", "raising by %d makes room for %lld control points; at most %d", t,
           static_cast<long long>(points), INT_MAX);
  const std::int64_t knots = (std::int64_t{t} + 1) * (std::int64_t{P.cols} + d + 1);
  if (knots > INT_MAX)
    report(fn, "size", "raising by %d can give up to %lld knots; at most %d", t,
           static_cast<long long>(knots), INT_MAX);
  return room;
}

void check_clamped(const char* fn, const HostMatrix& K, int nc, int d) {
  const double* k = K.data;
  char a[32];
  char b[32];
  if (k[0] != k[d])
    report(fn, "knots", "knot vector must be clamped: knots 1 to %d must be equal, but knot 1 "
           "is %s and knot %d is %s", d + 1, show(k[0], a), d + 1, show(k[d], b));
  if (k[nc] != k[nc + d])
    report(fn, "knots", "knot vector must be clamped: knots %d to %d must be equal, but knot "
           "%d is %s and knot %d is %s", nc + 1, nc + d + 1, nc + 1, show(k[nc], a),
           nc + d + 1, show(k[nc + d], b));
  if (k[d + 1] == k[d])
    report(fn, "knots", "the start value %s may occur at most %d times (degree + 1), but "
           "knot %d is %s too", show(k[d], a), d + 1, d + 2, show(k[d + 1], b));
  if (k[nc - 1] == k[nc])
    report(fn, "knots", "the end value %s may occur at most %d times (degree + 1), but "
           "knot %d is %s too", show(k[nc], a), d + 1, nc, show(k[nc - 1], b));
}

void check_interior_multiplicity(const char* fn, const HostMatrix& K, int nc, int d, int most) {
  const double* k = K.data;
  for (int first = d + 1; first <= nc - 1;) {
    int last = first;
    while (last + 1 <= nc - 1 && k[last + 1] == k[first]) ++last;
    if (last - first + 1 > most) {
      char a[32];
      report(fn, "knots", "interior knot %s may occur at most %d times (the degree), but "
             "occurs %d times (knots %d to %d)", show(k[first], a), most, last - first + 1,
             first + 1, last + 1);
    }
    first = last + 1;
  }
}

// ---- Checks for the derivative and knot refinement --------------------------------

void check_degree_at_least(const char* fn, int d, int low) {
  if (d < low) report(fn, "degree", "degree must be at least %d, got %d", low, d);
}

void check_point_count(const char* fn, const HostMatrix& P, int least, const char* why) {
  if (P.cols < least)
    report(fn, "size", "%s needs at least %d control points, got %d", why, least, P.cols);
}

void check_knot_count(const char* fn, const HostMatrix& K, int nc, int d, int extra, bool exact) {
  const std::int64_t needed = static_cast<std::int64_t>(nc) + d + extra;
  if (exact ? K.count == needed : K.count >= needed) return;
  report(fn, "knots", "knot vector needs %s %lld values for %d control points of degree %d, "
         "got %lld", exact ? "exactly" : "at least", static_cast<long long>(needed), nc, d,
         static_cast<long long>(K.count));
}

void check_knot_range(const char* fn, const HostMatrix& K, std::int64_t first,
                      std::int64_t last) {
  char a[32];
  char b[32];
  for (std::int64_t i = first; i <= last; ++i) {
    if (!std::isfinite(K.data[i]))
      report(fn, "knots", "knot vector must be finite, but knot %lld is %s",
             static_cast<long long>(i + 1), show(K.data[i], a));
    if (i > first && K.data[i] < K.data[i - 1])
      report(fn, "knots", "knot vector must be non-decreasing, but knot %lld (%s) is less "
             "than knot %lld (%s)", static_cast<long long>(i + 1), show(K.data[i], a),
             static_cast<long long>(i), show(K.data[i - 1], b));
  }
}

void check_new_knots(const char* fn, const HostMatrix& X, int nx, const HostMatrix& K, int d,
                     int nc) {
  const double low = K.data[d];
  const double high = K.data[nc];
  char a[32];
  char b[32];
  char c[32];
  for (int j = 0; j < nx; ++j) {
    const double x = X.data[j];
    if (std::isnan(x))
      report(fn, "newknots", "new knots must not be NaN, but new knot %d is NaN", j + 1);
    if (x < low || x > high)
      report(fn, "newknots", "new knots must lie within the parameter range [%s, %s], but new "
             "knot %d is %s", show(low, a), show(high, b), j + 1, show(x, c));
    if (j > 0 && x < X.data[j - 1])
      report(fn, "newknots", "new knots must be non-decreasing, but new knot %d (%s) is less "
             "than new knot %d (%s)", j + 1, show(x, a), j, show(X.data[j - 1], b));
  }
}

int result_columns(const char* fn, const char* name, std::int64_t cols) {
  if (cols > INT_MAX)
    report(fn, "size", "%s would have %lld columns (at most %d)", name,
           static_cast<long long>(cols), INT_MAX);
  return static_cast<int>(cols);
}
