// SPDX-License-Identifier: BSD-3-Clause
// Knot refinement's own argument checks, beside the shared ones of host/arguments.h.
#pragma once

#include <cstdint>

#include "host/arguments.h"

// The first nx new knots not NaN, non-decreasing and within [K[d], K[nc]]; kind
// "newknots". K holds at least nc + 1 values and nx <= X.count.
void check_new_knots(const char* fn, const HostMatrix& X, int nx, const HostMatrix& K, int d,
                     int nc);

// A result column count formed from argument sizes, rejected beyond int; kind "size".
int result_columns(const char* fn, const char* name, std::int64_t cols);
