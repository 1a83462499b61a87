// SPDX-License-Identifier: BSD-3-Clause
// What the worker tests share: result buffers that show an element never written and a
// write past the end, and the points of a fixture curve.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "plugins/curvepoint/evaluate_curve.h"
#include "standin_host.h"
#include "support/fixtures.h"

namespace worker {

// Room for count results and one more, all the stand-in's unwritten marker.
inline std::vector<double> result_buffer(std::size_t count) {
  return std::vector<double>(count + 1, standin::unwritten_marker());
}

// The worker wrote every element of the buffer but its last; that one is dropped. Names
// the element in the message ("a knot left unwritten").
inline void expect_filled(std::vector<double>& buffer, const char* element) {
  EXPECT_TRUE(standin::unwritten(buffer.back())) << "written past the result";
  buffer.pop_back();
  for (double x : buffer) EXPECT_FALSE(standin::unwritten(x)) << element << " left unwritten";
}

// The curve's points at U, dim x U.size(), from the evaluation worker.
inline std::vector<double> points(const fixture::Curve& c, const std::vector<double>& U) {
  std::vector<double> R(static_cast<std::size_t>(c.dim) * U.size());
  evaluate_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), U.data(), static_cast<int>(U.size()),
                 R.data());
  return R;
}

}  // namespace worker
