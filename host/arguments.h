// SPDX-License-Identifier: BSD-3-Clause
// Reading the host's arguments and the checks that several plug-ins share.
//
// Every function takes the plug-in's name first, then what it reads or checks, then what
// that is checked against. A check reports through the host's error routine, which does
// not return, with an identifier "<plug-in>:<kind>" and a message that says what was
// expected and what was given. Every check runs before an entry allocates anything. A
// plug-in's own checks live in its folder, built on these.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "host/shortest_double.h"

// The second part of every identifier "<plug-in>:<kind>". Callers catch these, so they are
// part of the interface: kind_name gives each one's text, and no other place spells it.
enum class Kind {
  Class,      // not a real, full double matrix
  Size,       // more than two dimensions, or a count beyond int
  Degree,     // the degree argument, or the degree a curve needs
  Increment,  // curveraise's degree increment
  Knots,      // the knot vector
  NewKnots,   // curverefine's new knots
  Column,     // the warning of a row argument given with several rows
  ExtraKnots, // the warning of more knots than the curve uses
};
const char* kind_name(Kind kind);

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

// Ends the call with identifier "<fn>:<kind>" and the printf-formatted message. Sizes go
// in as long long or unsigned long long (%lld, %llu): the C runtime of Windows does not
// know %zu.
[[noreturn]] void report(const char* fn, Kind kind, const char* format, ...)
    CURVE_PRINTF_FORMAT;

// A double as messages print it: "NaN", "Inf", "-Inf" or the value.
struct Number {
  char text[kShortestDoubleSize];
};
Number show(double x);

// count as an int. A count beyond int ends the call (kind Size) with "too many <what>
// (<count>; at most 2147483647)", what formatted from the arguments after it.
int checked_int(const char* fn, std::uint64_t count, const char* what, ...)
    CURVE_PRINTF_FORMAT;

// A scalar argument truncated toward zero to an int (2.9 gives 2, -0.5 gives 0); rejects
// other classes, empty and non-scalar arguments, NaN, infinities and values outside int.
// name is the argument as messages call it; its errors but those of class and dimensions
// have the given kind.
int read_int_scalar(const char* fn, const mxArray* arg, const char* name, Kind kind);

// A matrix argument; rejects other classes, more than two dimensions and counts beyond int.
HostMatrix read_matrix(const char* fn, const mxArray* arg, const char* name);

enum class KnotCount { AtLeast, Exactly };

// d >= low; no upper bound.
void check_degree_at_least(const char* fn, int d, int low);

// The hint added to a count check's message when P holds its points as rows, as plot and
// spline take them: "; P is 8x2, one column per control point: if its rows are the
// points, pass P.'". Empty unless P.' would pass the checks of the control-point and knot
// counts (at least min_points and d + 1 points, nc + d + 1 knots at least or exactly) and
// give a non-empty parameter range, K[d] < K[nc] for d >= 1. Reads knots only within
// K.count; any d.
struct Hint {
  char text[128];
};
Hint rows_as_points(const HostMatrix& P, const HostMatrix& K, int d, int min_points,
                    KnotCount count);

// low <= d <= nc - 1: enough control points for the degree. hint ends the message of
// too few control points.
void check_degree(const char* fn, int d, int low, int nc, const char* hint = "");

// Row: the knot argument's rows become the rows of a knot result, so it must be a single
// row. List: it is read as one list in storage order, so it may be a row or a column, but
// not a matrix of several rows and columns.
enum class KnotShape { Row, List };
void check_knot_shape(const char* fn, const HostMatrix& K, KnotShape shape);

// nc + d + 1 knots (at least, or exactly), the first nc + d + 1 of them finite and
// non-decreasing, and their range, the last minus the first, within the largest double:
// beyond it every knot difference the plug-ins form may overflow. Reads knot values only
// once the count is known to be enough. hint ends the message of a wrong count.
void check_knots(const char* fn, const HostMatrix& K, int nc, int d,
                 KnotCount count = KnotCount::AtLeast, const char* hint = "");

// For d >= 1, a parameter range [K[d], K[nc]] that is not empty: in an empty one every
// span is empty, and the curve has no point. K[0..nc+d] are checked and sorted. hint
// ends the message.
void check_parameter_range(const char* fn, const HostMatrix& K, int nc, int d,
                           const char* hint = "");

// The number of values a row argument holds: its column count, or 0 when it has no
// elements (a 0 x 3 argument counts as empty).
int row_length(const HostMatrix& row);

// A row argument with more than one row and at least one value gives only its first
// row_length values to the worker: says so through the host's warning routine, identifier
// "<fn>:column", naming the shape given and the values used. name is the argument as
// messages call it, symbol as the help does (U), use what the worker does with a value
// (evaluated). Call it once every check has passed and before anything is allocated: a
// user may turn the warning into an error, which ends the call there.
void warn_unless_row(const char* fn, const HostMatrix& row, const char* name, const char* symbol,
                     const char* use);

// A knot list longer than the nc + d + 1 knots the curve uses, whose rest no one reads:
// says so through the host's warning routine, identifier "<fn>:extraknots", naming how
// many there are and how many the curve uses ("knot vector has 11 values, but 3 control
// points of degree 2 use only the first 6, K(1:6)"), hint at the end. The knot checks
// have passed, so K holds at least nc + d + 1 values. Call it before anything is
// allocated: a user may turn the warning into an error, which ends the call there.
void warn_of_extra_knots(const char* fn, const HostMatrix& K, int nc, int d, const char* hint);
