// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curvediff/curvediff_checks.h"

void check_point_count(const char* fn, const HostMatrix& P) {
  if (P.cols < 2)
    report(fn, "size", "the derivative needs at least 2 control points, got %d", P.cols);
}
