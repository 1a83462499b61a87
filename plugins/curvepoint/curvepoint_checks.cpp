// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curvepoint/curvepoint_checks.h"

void check_knot_list(const char* fn, const HostMatrix& K) {
  if (K.rows > 1 && K.cols > 1)
    report(fn, "knots", "knot vector must be a row or a column, got a %dx%d matrix", K.rows,
           K.cols);
}
