// Reading and checking the host's arguments: the checks every entry shares.
//
// Each check reports through the host's error routine, which does not return, with an
// identifier "<plug-in>:<kind>" (kinds: class, degree, size, knots, and the plug-ins' own)
// and a message that says what was expected and what was given. Everything here runs
// before an entry allocates anything.
#pragma once

#include <cstddef>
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

[[noreturn]] void report(const char* fn, const char* kind, const char* format, ...)
    CURVE_PRINTF_FORMAT;

// A scalar argument truncated toward zero (2.9 gives 2, -0.5 gives 0); rejects other
// classes, empty and non-scalar arguments, NaN, infinities and values outside int.
// name ("degree", "increment") is also the kind of its identifier.
int read_whole(const mxArray* arg, const char* fn, const char* name);

// A matrix argument; rejects other classes and counts beyond int.
HostMatrix read_matrix(const mxArray* arg, const char* fn, const char* name);

// low <= d <= nc - 1.
void check_degree(const char* fn, int d, int low, int nc);

// At least nc + d + 1 knots, the first nc + d + 1 of them finite and non-decreasing.
void check_knots(const char* fn, const HostMatrix& K, int nc, int d);

// A knot argument whose rows become the rows of a knot result must be a single row.
void check_knot_row(const char* fn, const HostMatrix& K);

// The number of values a row argument holds: its column count, or 0 when it has no
// elements (a 0 x 3 argument counts as empty).
int row_length(const HostMatrix& row);

// ---- Degree elevation (curveraise) ---------------------------------------------------

// Room for the results of raising a curve by t, both counts checked against int and both
// byte counts against the address range (kind "size"); the knot result is a row.
struct RaiseRoom {
  std::size_t point_bytes;  // (t + 1) * dim * nc doubles
  std::size_t knot_bytes;   // (t + 1) * nk doubles
};

// 0 <= t (kind "increment"), d <= max_degree (kind "degree") and d + t <= max_degree
// (kind "increment").
void check_increment(const char* fn, int d, int t, int max_degree);

// The control-point block holds (t + 1) * nc columns and the knot block (t + 1) * nk
// values. Both byte counts must fit the address range, and (t + 1) * nc control points and
// (t + 1) * (nc + d + 1) knots, the most that raising can give, must fit int. Needs only
// the counts, so it runs before any knot is read; K is a single row.
RaiseRoom check_raise_room(const char* fn, const HostMatrix& P, const HostMatrix& K, int d,
                           int t);

// Clamped ends over the first nc + d + 1 knots (already checked non-decreasing):
// K[0] = ... = K[d] < K[d+1] and K[nc-1] < K[nc] = ... = K[nc+d], so that each end value
// occurs exactly d + 1 times.
void check_clamped(const char* fn, const HostMatrix& K, int nc, int d);

// No interior knot value (K[d+1..nc-1], clamped ends) occurs more than most times.
void check_interior_multiplicity(const char* fn, const HostMatrix& K, int nc, int d, int most);

// ---- Checks for the derivative and knot refinement --------------------------------

// d >= low, with no upper bound (the derivative bounds its reads through the knot count).
void check_degree_at_least(const char* fn, int d, int low);

// At least `least` control points (columns of P); kind "size".
void check_point_count(const char* fn, const HostMatrix& P, int least, const char* why);

// At least nc + d + extra knots (extra may be negative), or exactly that many when exact.
void check_knot_count(const char* fn, const HostMatrix& K, int nc, int d, int extra, bool exact);

// K[first..last] (0-based, inclusive) finite and non-decreasing; messages count knots from 1.
void check_knot_range(const char* fn, const HostMatrix& K, std::int64_t first, std::int64_t last);

// The first nx new knots not NaN, non-decreasing and within [K[d], K[nc]]; kind "newknots".
// K holds at least nc + 1 values and nx <= X.count.
void check_new_knots(const char* fn, const HostMatrix& X, int nx, const HostMatrix& K, int d,
                     int nc);

// A result column count formed from argument sizes, rejected beyond int; kind "size".
int result_columns(const char* fn, const char* name, std::int64_t cols);
