// SPDX-License-Identifier: BSD-3-Clause
// Degree elevation's own argument checks, beside the shared ones of host/arguments.h.
#pragma once


#include "host/arguments.h"

// d != 0 (kind Degree). A curve of degree 0, as curvediff gives of a degree-1 curve, is
// below what the worker raises, but its raised form is plain: each span a Bezier piece
// with all its points equal. The message gives it.
void check_not_degree_zero(const char* fn, int d);

// 0 <= t (kind Increment), d <= max_degree (kind Degree) and d + t <= max_degree
// (kind Increment): the old and the new degree within the coefficient table.
void check_raised_degree(const char* fn, int d, int t, int max_degree);

// The most control points and knots that raising by t can give (raise_room in
// raise_degree.h) within int, and their bytes within the address range (kind Size). Needs
// only the counts, so it runs before any knot is read; K is a single row.
void check_raise_room(const char* fn, const HostMatrix& P, const HostMatrix& K, int d, int t);

// Clamped ends over the first nc + d + 1 knots (already checked non-decreasing, with a
// non-empty parameter range): K[0] = ... = K[d] and K[nc] = ... = K[nc+d]. hint ends the
// message.
void check_clamped(const char* fn, const HostMatrix& K, int nc, int d, const char* hint = "");

// The hint of rows_as_points where P.', of rows points, would also have clamped ends over K;
// else "". Reads knots only where the hint is given (K then holds rows + d + 1 at least).
const char* clamped_hint(const HostMatrix& K, int rows, int d, const Hint& hint);

// The control points of a clamped curve whose basis functions are empty. An end value
// that occurs e > d + 1 times (knot refinement gives that when it inserts an end of the
// range) leaves e - d - 1 of them at that end, each zero over the whole range; without
// them and as many knots, the curve is the same and each end value occurs d + 1 times.
// K as check_clamped leaves it.
struct EmptyEnds {
  int first;  // points, and knots, at the start
  int last;   // at the end
};
EmptyEnds empty_end_points(const HostMatrix& K, int nc, int d);

// No value among the interior knots K[first..last] occurs more than d times. The message
// says how to raise such a curve: in the two pieces that meet at that knot.
void check_interior_multiplicity(const char* fn, const HostMatrix& K, int first, int last,
                                 int d);
