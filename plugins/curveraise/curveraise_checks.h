// SPDX-License-Identifier: BSD-3-Clause
// Degree elevation's own argument checks, beside the shared ones of host/arguments.h.
#pragma once

#include <cstddef>

#include "host/arguments.h"

// 0 <= t (kind Increment), d <= max_degree (kind Degree) and d + t <= max_degree
// (kind Increment): the old and the new degree within the coefficient table.
void check_raised_degree(const char* fn, int d, int t, int max_degree);

// The byte counts of the two blocks the worker writes into (raise_room in raise_degree.h).
struct RaiseRoom {
  std::size_t point_bytes;  // (t + 1) * nc control points of dim doubles
  std::size_t knot_bytes;   // (t + 1) * nk knots
};

// Both byte counts within the address range, and the most control points and knots that
// raising by t can give within int (kind Size). Needs only the counts, so it runs
// before any knot is read; K is a single row.
RaiseRoom check_raise_room(const char* fn, const HostMatrix& P, const HostMatrix& K, int d,
                           int t);

// Clamped ends over the first nc + d + 1 knots (already checked non-decreasing):
// K[0] = ... = K[d] < K[d+1] and K[nc-1] < K[nc] = ... = K[nc+d], so that each end value
// occurs exactly d + 1 times.
void check_clamped(const char* fn, const HostMatrix& K, int nc, int d);

// No interior knot value (K[d+1..nc-1], clamped ends) occurs more than most times.
void check_interior_multiplicity(const char* fn, const HostMatrix& K, int nc, int d, int most);
