// SPDX-License-Identifier: BSD-3-Clause
#include "host/arguments.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

void check_class(const char* fn, const mxArray* arg, const char* name, const char* shape) {
  if (mxIsDouble(arg) && !mxIsComplex(arg) && !mxIsSparse(arg)) return;
  const char* given = !mxIsDouble(arg) ? mxGetClassName(arg)
                      : mxIsComplex(arg) ? "complex double" : "sparse double";
  report(fn, Kind::Class, "%s must be a real, full double %s, got %s", name, shape, given);
}

// The host folds trailing dimensions into the column count, so a 1 x 2 x 2 argument would
// read as 1 x 4: anything beyond two dimensions is rejected instead.
void check_two_dimensions(const char* fn, const mxArray* arg, const char* name) {
  const std::size_t ndims = mxGetNumberOfDimensions(arg);
  if (ndims <= 2) return;
  const mwSize* dims = mxGetDimensions(arg);
  char shape[128] = "";
  int at = 0;
  for (std::size_t i = 0; i < ndims && at < static_cast<int>(sizeof shape) - 24; ++i)
    at += std::snprintf(shape + at, sizeof shape - at, i ? "x%llu" : "%llu",
                        static_cast<unsigned long long>(dims[i]));
  report(fn, Kind::Size, "%s must have two dimensions, got a %s array", name, shape);
}

bool knot_count_fits(const HostMatrix& K, std::int64_t needed, KnotCount count) {
  return count == KnotCount::Exactly ? K.count == needed : K.count >= needed;
}

void check_knot_count(const char* fn, const HostMatrix& K, int nc, int d, KnotCount count,
                      const char* hint) {
  const std::int64_t needed = static_cast<std::int64_t>(nc) + d + 1;
  if (knot_count_fits(K, needed, count)) return;
  report(fn, Kind::Knots, "knot vector needs %s %lld values for %d control points of degree "
         "%d, got %lld%s", count == KnotCount::Exactly ? "exactly" : "at least",
         static_cast<long long>(needed), nc, d, static_cast<long long>(K.count), hint);
}

// K[0..n-1] finite and non-decreasing; messages count knots from 1.
void check_knots_finite_sorted(const char* fn, const HostMatrix& K, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) {
    if (!std::isfinite(K.data[i]))
      report(fn, Kind::Knots, "knot vector must be finite, but knot %lld is %s",
             static_cast<long long>(i + 1), show(K.data[i]).text);
    if (i > 0 && K.data[i] < K.data[i - 1])
      report(fn, Kind::Knots, "knot vector must be non-decreasing, but knot %lld (%s) is "
             "less than knot %lld (%s)", static_cast<long long>(i + 1), show(K.data[i]).text,
             static_cast<long long>(i), show(K.data[i - 1]).text);
  }
}

// K[0..n-1], finite and sorted, spans at most the largest double: K[n-1] - K[0] is finite.
void check_knot_range(const char* fn, const HostMatrix& K, std::int64_t n) {
  const double first = K.data[0];
  const double last = K.data[n - 1];
  if (std::isfinite(last - first)) return;
  report(fn, Kind::Knots, "knot range exceeds the largest double (%s): knot %lld (%s) minus "
         "knot 1 (%s) overflows; scale the knots down", show(DBL_MAX).text,
         static_cast<long long>(n), show(last).text, show(first).text);
}

// "<fn>:<kind>".
struct Identifier {
  char text[64];
};
Identifier identifier(const char* fn, Kind kind) {
  Identifier id;
  std::snprintf(id.text, sizeof id.text, "%s:%s", fn, kind_name(kind));
  return id;
}

}  // namespace

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::Class: return "class";
    case Kind::Size: return "size";
    case Kind::Degree: return "degree";
    case Kind::Increment: return "increment";
    case Kind::Knots: return "knots";
    case Kind::NewKnots: return "newknots";
    case Kind::Column: return "column";
    case Kind::ExtraKnots: return "extraknots";
  }
  return "unknown";
}

void report(const char* fn, Kind kind, const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // The text goes through "%s", so nothing in it is taken as a format. No line feed at the
  // end: MATLAB would keep it in err.message, Octave drops it, and without it both hosts
  // hold the text itself (Octave after "<fn>: ").
  mexErrMsgIdAndTxt(identifier(fn, kind).text, "%s", message);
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
    shortest_double(x, n.text, sizeof n.text);
  }
  return n;
}

int checked_int(const char* fn, std::uint64_t count, const char* what, ...) {
  if (count <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(count);
  char text[256];
  va_list args;
  va_start(args, what);
  std::vsnprintf(text, sizeof text, what, args);
  va_end(args);
  report(fn, Kind::Size, "too many %s (%llu; at most %d)", text,
         static_cast<unsigned long long>(count), INT_MAX);
}

int read_int_scalar(const char* fn, const mxArray* arg, const char* name, Kind kind) {
  check_class(fn, arg, name, "scalar");
  check_two_dimensions(fn, arg, name);
  const unsigned long long rows = mxGetM(arg);
  const unsigned long long cols = mxGetN(arg);
  if (rows != 1 || cols != 1)
    report(fn, kind, "%s must be a scalar, got a %llux%llu matrix", name, rows, cols);
  const double value = mxGetScalar(arg);
  // Truncation toward zero keeps every value above INT_MIN - 1 and below INT_MAX + 1.
  if (!(value > INT_MIN - 1.0 && value < INT_MAX + 1.0))
    report(fn, kind, "%s must be finite and from %d to %d once truncated toward zero, got %s",
           name, INT_MIN, INT_MAX, show(value).text);
  return static_cast<int>(value);
}

HostMatrix read_matrix(const char* fn, const mxArray* arg, const char* name) {
  check_class(fn, arg, name, "matrix");
  check_two_dimensions(fn, arg, name);
  HostMatrix m;
  m.data = mxGetPr(arg);
  m.rows = checked_int(fn, mxGetM(arg), "rows in %s", name);
  m.cols = checked_int(fn, mxGetN(arg), "columns in %s", name);
  m.count = static_cast<std::int64_t>(m.rows) * m.cols;
  return m;
}

void check_degree_at_least(const char* fn, int d, int low) {
  if (d < low) report(fn, Kind::Degree, "degree must be at least %d, got %d", low, d);
}

Hint rows_as_points(const HostMatrix& P, const HostMatrix& K, int d, int min_points,
                    KnotCount count) {
  Hint hint{};
  const int nc = P.rows;  // the points of P.'
  const bool fits = d >= 0 && nc >= min_points && nc >= std::int64_t{d} + 1 &&
                    knot_count_fits(K, std::int64_t{nc} + d + 1, count) &&
                    (d == 0 || K.data[d] < K.data[nc]);
  if (fits)
    std::snprintf(hint.text, sizeof hint.text, "; P is %dx%d, one column per control point: if "
                  "its rows are the points, pass P.'", P.rows, P.cols);
  return hint;
}

void check_degree(const char* fn, int d, int low, int nc, const char* hint) {
  check_degree_at_least(fn, d, low);
  if (d > nc - 1)
    report(fn, Kind::Degree, "degree %d needs at least %lld control points, got %d%s", d,
           static_cast<long long>(d) + 1, nc, hint);
}

void check_knot_shape(const char* fn, const HostMatrix& K, KnotShape shape) {
  const bool row = shape == KnotShape::Row;
  if (row ? K.rows == 1 : K.rows <= 1 || K.cols <= 1) return;
  report(fn, Kind::Knots, "knot vector must be %s, got a %dx%d matrix",
         row ? "a single row" : "a row or a column", K.rows, K.cols);
}

void check_knots(const char* fn, const HostMatrix& K, int nc, int d, KnotCount count,
                 const char* hint) {
  check_knot_count(fn, K, nc, d, count, hint);
  const std::int64_t n = static_cast<std::int64_t>(nc) + d + 1;
  check_knots_finite_sorted(fn, K, n);
  check_knot_range(fn, K, n);
}

void check_parameter_range(const char* fn, const HostMatrix& K, int nc, int d,
                           const char* hint) {
  if (d == 0 || K.data[d] < K.data[nc]) return;
  report(fn, Kind::Knots, "the parameter range [%s, %s] is empty: knots %d to %d are all "
         "equal%s", show(K.data[d]).text, show(K.data[nc]).text, d + 1, nc + 1, hint);
}

int row_length(const HostMatrix& row) { return row.count == 0 ? 0 : row.cols; }

void warn_unless_row(const char* fn, const HostMatrix& row, const char* name, const char* symbol,
                     const char* use) {
  if (row.rows <= 1 || row.count == 0) return;
  char message[512];
  if (row.cols == 1) {
    std::snprintf(message, sizeof message, "%s are a %dx1 column: only the first value is %s; "
                  "pass a row, %s(:).', for all of them", name, row.rows, use, symbol);
  } else {
    std::snprintf(message, sizeof message, "%s are a %dx%d matrix: only the first %d values, "
                  "%s(1:%d), are %s; pass a row, %s(:).', for all of them", name, row.rows,
                  row.cols, row.cols, symbol, row.cols, use, symbol);
  }
  // No line feed at the end: the host then says where the call came from.
  mexWarnMsgIdAndTxt(identifier(fn, Kind::Column).text, "%s", message);
}

void warn_of_extra_knots(const char* fn, const HostMatrix& K, int nc, int d, const char* hint) {
  const long long used = static_cast<long long>(nc) + d + 1;
  if (K.count <= used) return;
  char message[512];
  std::snprintf(message, sizeof message, "knot vector has %lld values, but %d control points of "
                "degree %d use only the first %lld, K(1:%lld)%s",
                static_cast<long long>(K.count), nc, d, used, used, hint);
  mexWarnMsgIdAndTxt(identifier(fn, Kind::ExtraKnots).text, "%s", message);
}
