// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curverefine/curverefine_checks.h"

#include <cmath>

void check_new_knots(const char* fn, const HostMatrix& X, int nx, const HostMatrix& K, int d,
                     int nc) {
  const double low = K.data[d];
  const double high = K.data[nc];
  for (int j = 0; j < nx; ++j) {
    const double x = X.data[j];
    if (std::isnan(x))
      report(fn, Kind::NewKnots, "new knots must not be NaN, but new knot %d is NaN", j + 1);
    if (x < low || x > high)
      report(fn, Kind::NewKnots, "new knots must lie within the parameter range [%s, %s], but "
             "new knot %d is %s", show(low).text, show(high).text, j + 1, show(x).text);
    if (j > 0 && x < X.data[j - 1])
      report(fn, Kind::NewKnots, "new knots must be non-decreasing, but new knot %d (%s) is "
             "less than new knot %d (%s)", j + 1, show(x).text, j, show(X.data[j - 1]).text);
  }
}
