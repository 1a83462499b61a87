// SPDX-License-Identifier: BSD-3-Clause
#include "host/arguments.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

void check_class(const mxArray* arg, const char* fn, const char* name, const char* shape) {
  if (mxIsDouble(arg) && !mxIsComplex(arg) && !mxIsSparse(arg)) return;
  const char* given = !mxIsDouble(arg) ? mxGetClassName(arg)
                      : mxIsComplex(arg) ? "complex double" : "sparse double";
  report(fn, "class", "%s must be a real, full double %s, got %s", name, shape, given);
}

// The host folds trailing dimensions into the column count, so a 1 x 2 x 2 argument would
// read as 1 x 4: anything beyond two dimensions is rejected instead.
void check_two_dimensions(const mxArray* arg, const char* fn, const char* name) {
  const std::size_t ndims = mxGetNumberOfDimensions(arg);
  if (ndims <= 2) return;
  const mwSize* dims = mxGetDimensions(arg);
  char shape[128] = "";
  int at = 0;
  for (std::size_t i = 0; i < ndims && at < static_cast<int>(sizeof shape) - 24; ++i)
    at += std::snprintf(shape + at, sizeof shape - at, i ? "x%zu" : "%zu",
                        static_cast<std::size_t>(dims[i]));
  report(fn, "size", "%s must have two dimensions, got a %s array", name, shape);
}

int checked_count(std::size_t count, const char* fn, const char* name, const char* what) {
  if (count > static_cast<std::size_t>(INT_MAX))
    report(fn, "size", "too many %s in %s (%zu; at most %d)", what, name, count, INT_MAX);
  return static_cast<int>(count);
}

void check_knot_count(const char* fn, const HostMatrix& K, int nc, int d, KnotCount count) {
  const bool exact = count == KnotCount::Exactly;
  const std::int64_t needed = static_cast<std::int64_t>(nc) + d + 1;
  if (exact ? K.count == needed : K.count >= needed) return;
  report(fn, "knots", "knot vector needs %s %lld values for %d control points of degree %d, "
         "got %lld", exact ? "exactly" : "at least", static_cast<long long>(needed), nc, d,
         static_cast<long long>(K.count));
}

// K[0..n-1] finite and non-decreasing; messages count knots from 1.
void check_knots_finite_sorted(const char* fn, const HostMatrix& K, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) {
    if (!std::isfinite(K.data[i]))
      report(fn, "knots", "knot vector must be finite, but knot %lld is %s",
             static_cast<long long>(i + 1), show(K.data[i]).text);
    if (i > 0 && K.data[i] < K.data[i - 1])
      report(fn, "knots", "knot vector must be non-decreasing, but knot %lld (%s) is less "
             "than knot %lld (%s)", static_cast<long long>(i + 1), show(K.data[i]).text,
             static_cast<long long>(i), show(K.data[i - 1]).text);
  }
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

// The shortest text that reads back as the same double, so that values that differ print
// differently (0.3 and 0.30000000000000004).
Number show(double x) {
  Number n{};
  if (std::isnan(x)) {
    std::snprintf(n.text, sizeof n.text, "NaN");
  } else if (std::isinf(x)) {
    std::snprintf(n.text, sizeof n.text, x > 0 ? "Inf" : "-Inf");
  } else {
    *std::to_chars(n.text, n.text + sizeof n.text - 1, x).ptr = '\0';
  }
  return n;
}

int read_int_scalar(const mxArray* arg, const char* fn, const char* name) {
  check_class(arg, fn, name, "scalar");
  check_two_dimensions(arg, fn, name);
  const std::size_t rows = mxGetM(arg);
  const std::size_t cols = mxGetN(arg);
  if (rows != 1 || cols != 1)
    report(fn, name, "%s must be a scalar, got a %zux%zu matrix", name, rows, cols);
  const double value = mxGetScalar(arg);
  // Truncation toward zero keeps every value above INT_MIN - 1 and below INT_MAX + 1.
  if (!(value > INT_MIN - 1.0 && value < INT_MAX + 1.0))
    report(fn, name, "%s must be finite and from %d to %d once truncated toward zero, got %s",
           name, INT_MIN, INT_MAX, show(value).text);
  return static_cast<int>(value);
}

HostMatrix read_matrix(const mxArray* arg, const char* fn, const char* name) {
  check_class(arg, fn, name, "matrix");
  check_two_dimensions(arg, fn, name);
  HostMatrix m;
  m.data = mxGetPr(arg);
  m.rows = checked_count(mxGetM(arg), fn, name, "rows");
  m.cols = checked_count(mxGetN(arg), fn, name, "columns");
  m.count = static_cast<std::int64_t>(m.rows) * m.cols;
  return m;
}

void check_degree_at_least(const char* fn, int d, int low) {
  if (d < low) report(fn, "degree", "degree must be at least %d, got %d", low, d);
}

void check_degree(const char* fn, int d, int low, int nc) {
  check_degree_at_least(fn, d, low);
  if (d > nc - 1)
    report(fn, "degree", "degree %d needs at least %lld control points, got %d", d,
           static_cast<long long>(d) + 1, nc);
}

void check_knot_row(const char* fn, const HostMatrix& K) {
  if (K.rows != 1)
    report(fn, "knots", "knot vector must be a single row, got a %dx%d matrix", K.rows, K.cols);
}

void check_knots(const char* fn, const HostMatrix& K, int nc, int d, KnotCount count) {
  check_knot_count(fn, K, nc, d, count);
  check_knots_finite_sorted(fn, K, static_cast<std::int64_t>(nc) + d + 1);
}

int row_length(const HostMatrix& row) { return row.count == 0 ? 0 : row.cols; }
