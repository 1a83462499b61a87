// SPDX-License-Identifier: BSD-3-Clause
// Reading the host's arguments and the checks that several plug-ins share.
//
// Each check reports through the host's error routine, which does not return, with an
// identifier "<plug-in>:<kind>" (kinds here: class, degree, size, knots) and a message
// that says what was expected and what was given. Every check runs before an entry
// allocates anything. A plug-in's own checks live in its folder, built on these.
#pragma once

#include <cstdint>

#include "host/host.h"

// A real, full double argument: its data and sizes, both counts checked to fit int.
// Every read of it is bounded by count = rows * cols.
struct HostMatrix {
  const double* data;
  int rows;
  int cols;
  std::int64_t count;
};

#if defined(__GNUC__)
#define CURVE_PRINTF_FORMAT __attribute__((format(printf, 3, 4)))
#else
#define CURVE_PRINTF_FORMAT
#endif

// Ends the call with identifier "<fn>:<kind>" and the printf-formatted message.
[[noreturn]] void report(const char* fn, const char* kind, const char* format, ...)
    CURVE_PRINTF_FORMAT;

// A double as messages print it: "NaN", "Inf", "-Inf" or the value.
struct Number {
  char text[32];
};
Number show(double x);

// A scalar argument truncated toward zero to an int (2.9 gives 2, -0.5 gives 0); rejects
// other classes, empty and non-scalar arguments, NaN, infinities and values outside int.
// name ("degree", "increment") is also the kind of its identifier.
int read_int_scalar(const mxArray* arg, const char* fn, const char* name);

// A matrix argument; rejects other classes and counts beyond int (kind "size").
HostMatrix read_matrix(const mxArray* arg, const char* fn, const char* name);

// d >= low; no upper bound.
void check_degree_at_least(const char* fn, int d, int low);

// low <= d <= nc - 1: enough control points for the degree.
void check_degree(const char* fn, int d, int low, int nc);

// A knot argument whose rows become the rows of a knot result must be a single row.
void check_knot_row(const char* fn, const HostMatrix& K);

enum class KnotCount { AtLeast, Exactly };

// nc + d + 1 knots (at least, or exactly), the first nc + d + 1 of them finite and
// non-decreasing. Reads knot values only once the count is known to be enough.
void check_knots(const char* fn, const HostMatrix& K, int nc, int d,
                 KnotCount count = KnotCount::AtLeast);

// The number of values a row argument holds: its column count, or 0 when it has no
// elements (a 0 x 3 argument counts as empty).
int row_length(const HostMatrix& row);
