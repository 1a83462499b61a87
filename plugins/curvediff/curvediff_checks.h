// SPDX-License-Identifier: BSD-3-Clause
// The derivative's own argument checks, beside the shared ones of host/arguments.h.
#pragma once

#include "host/arguments.h"

// At least 2 control points, the fewest that have a derivative curve (kind "size").
void check_point_count(const char* fn, const HostMatrix& P);
