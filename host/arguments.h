// Reading and checking the host's arguments: the checks every entry shares.
//
// Each check reports through the host's error routine, which does not return, with an
// identifier "<plug-in>:<kind>" (kinds: class, degree, size, knots, and the plug-ins' own)
// and a message that says what was expected and what was given. Everything here runs
// before an entry allocates anything.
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
