// SPDX-License-Identifier: BSD-3-Clause
// Point evaluation's own argument checks, beside the shared ones of host/arguments.h.
#pragma once

#include "host/arguments.h"

// The knot argument is read as one list in storage order, so it may be a row or a
// column, but not a matrix of several rows and columns (kind "knots").
void check_knot_list(const char* fn, const HostMatrix& K);
