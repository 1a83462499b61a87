// SPDX-License-Identifier: BSD-3-Clause
// Knot refinement's own argument check, beside the shared ones of host/arguments.h.
#pragma once

#include "host/arguments.h"

// The first nx new knots not NaN, non-decreasing and within [K[d], K[nc]] (kind NewKnots).
// K holds at least nc + 1 values and nx <= X.count.
void check_new_knots(const char* fn, const HostMatrix& X, int nx, const HostMatrix& K, int d,
                     int nc);
