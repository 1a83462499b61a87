// SPDX-License-Identifier: BSD-3-Clause
// The special doubles the tests use, and the one comparison that lets NaN match NaN. No
// test framework here: the fuzz targets use it too.
#pragma once

#include <cmath>
#include <limits>

namespace numbers {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();
inline const double kInf = std::numeric_limits<double>::infinity();

// a and b the same result: equal (0.0 and -0.0 too), or both NaN, whatever their payload.
inline bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace numbers
