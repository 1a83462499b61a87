// SPDX-License-Identifier: BSD-3-Clause
// Comparing a result with the values it must hold, for the unit and the entry tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "support/numbers.h"

// got holds exactly the expected values, bit for bit but that NaN matches NaN
// (numbers::same); the failure names the first element that differs.
inline ::testing::AssertionResult same_values(const std::vector<double>& got,
                                              const std::vector<double>& expected) {
  if (got.size() != expected.size())
    return ::testing::AssertionFailure()
           << got.size() << " values for " << expected.size() << " expected";
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!numbers::same(got[i], expected[i]))
      return ::testing::AssertionFailure()
             << "element " << i << ": " << got[i] << " for " << expected[i];
  return ::testing::AssertionSuccess();
}
