// SPDX-License-Identifier: BSD-3-Clause
// The scan of the control points that picks curveraise's method: whatever the position of
// the entry that decides it, in the scan's four lanes or in the remainder after them.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

#include "plugins/curveraise/raise_degree.h"
#include "support/fixtures.h"

namespace {

// The worked cubic: 2 x 5 points, so 8 entries in the lanes and 2 after them; raised by 1
// it takes the sweep.
TEST(CurveraiseScan, EveryEntryCanSendTheCurveToTheStableMethod) {
  const fixture::Curve c = fixture::cubic_one_knot();
  const auto path = [](const fixture::Curve& with) {
    return raise_path(with.d, with.P.data(), with.dim, with.nc, with.K.data(), 1);
  };
  ASSERT_EQ(path(c), RaisePath::Sweep);  // the premise
  const double kDeciding[] = {std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 2 * kTrustedScale,
                              -2 * kTrustedScale};
  for (double x : kDeciding)
    for (std::size_t i = 0; i < c.P.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "entry " << i << " = " << x);
      fixture::Curve with = c;
      with.P[i] = x;
      EXPECT_EQ(path(with), RaisePath::Stable);
      with.P[i] = kTrustedScale;  // at the trusted scale the sweep stays
      EXPECT_EQ(path(with), RaisePath::Sweep);
    }
}

}  // namespace
