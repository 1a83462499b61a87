#include "host/arguments.h"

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

Number show(double x) {
  Number n{};
  if (std::isnan(x)) {
    std::snprintf(n.text, sizeof n.text, "NaN");
  } else if (std::isinf(x)) {
    std::snprintf(n.text, sizeof n.text, x > 0 ? "Inf" : "-Inf");
  } else {
    std::snprintf(n.text, sizeof n.text, "%.15g", x);
  }
  return n;
}

int read_int_scalar(const mxArray* arg, const char* fn, const char* name) {
  check_class(arg, fn, name, "scalar");
  const std::size_t rows = mxGetM(arg);
  const std::size_t cols = mxGetN(arg);
  if (rows != 1 || cols != 1)
    report(fn, name, "%s must be a scalar, got a %zux%zu matrix", name, rows, cols);
  const double value = mxGetScalar(arg);
  // Truncation toward zero keeps every value above INT_MIN - 1 and below INT_MAX + 1.
  if (!(value > INT_MIN - 1.0 && value < INT_MAX + 1.0))
    report(fn, name, "%s must be finite and within the int range, got %s", name,
           show(value).text);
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

void check_knot_count(const char* fn, const HostMatrix& K, int nc, int d, int extra, bool exact) {
  const std::int64_t needed = static_cast<std::int64_t>(nc) + d + extra;
  if (exact ? K.count == needed : K.count >= needed) return;
  report(fn, "knots", "knot vector needs %s %lld values for %d control points of degree %d, "
         "got %lld", exact ? "exactly" : "at least", static_cast<long long>(needed), nc, d,
         static_cast<long long>(K.count));
}

void check_knots_finite_sorted(const char* fn, const HostMatrix& K, std::int64_t first,
                               std::int64_t last) {
  for (std::int64_t i = first; i <= last; ++i) {
    if (!std::isfinite(K.data[i]))
      report(fn, "knots", "knot vector must be finite, but knot %lld is %s",
             static_cast<long long>(i + 1), show(K.data[i]).text);
    if (i > first && K.data[i] < K.data[i - 1])
      report(fn, "knots", "knot vector must be non-decreasing, but knot %lld (%s) is less "
             "than knot %lld (%s)", static_cast<long long>(i + 1), show(K.data[i]).text,
             static_cast<long long>(i), show(K.data[i - 1]).text);
  }
}

void check_knots(const char* fn, const HostMatrix& K, int nc, int d) {
  check_knot_count(fn, K, nc, d, 1, false);
  check_knots_finite_sorted(fn, K, 0, static_cast<std::int64_t>(nc) + d);
}

int row_length(const HostMatrix& row) { return row.count == 0 ? 0 : row.cols; }
