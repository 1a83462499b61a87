// SPDX-License-Identifier: BSD-3-Clause
// curveraise through the stand-in host on each of the worker's paths: the sweep whose
// running estimate settles it, the sweep measured and kept, and the convex method after
// the measurement or at once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "standin_host.h"
#include "support/entry_checks.h"

using standin::Event;
using standin::Service;

namespace {

struct Case {
  const char* what;
  int d, t;
  std::vector<double> P, K;  // 1 x nc points
  std::vector<size_t> order;  // worker blocks: the index of each allocation, in release order
  size_t point_cols;
};

// The close-knot curve: sin(1:d+3) on interior knots 0.65 and 0.655.
Case close_knots(const char* what, int d, int t, std::vector<size_t> order) {
  Case c{what, d, t, {}, std::vector<double>(d + 1, 0.0), order,
         static_cast<size_t>(d + 3 + 3 * t)};
  for (int i = 1; i <= d + 3; ++i) c.P.push_back(std::sin(static_cast<double>(i)));
  c.K.insert(c.K.end(), {0.65, 0.655});
  c.K.insert(c.K.end(), d + 1, 1.0);
  return c;
}

TEST(CurveraisePaths, EachPathReleasesItsBlocksInOrderAndWritesEveryResult) {
  const std::vector<size_t> sweep = {0, 1, 3, 2, 5, 4, 7, 6, 9, 8, 10, 11};
  auto then = [&](std::vector<size_t> tail) {
    std::vector<size_t> v = sweep;
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  Case bezier{"convex at once (degree 38)", 20, 18, std::vector<double>(21, 1.0),
              std::vector<double>(21, 0.0), {0}, 21 + 18};
  bezier.K.insert(bezier.K.end(), 21, 1.0);
  const Case cases[] = {
      close_knots("estimated", 3, 0, sweep),
      close_knots("measured", 3, 1, then({12})),
      close_knots("measured, then convex", 5, 3, then({12, 13})),
      close_knots("measured, then convex by 0", 12, 0, then({12})),
      bezier,
  };
  const standin::Plugin& plugin = entry::plugin("curveraise");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const standin::Array d = standin::scalar(c.d);
    const standin::Array P = standin::matrix(1, c.P.size(), c.P);
    const standin::Array K = standin::row(c.K);
    const standin::Array t = standin::scalar(c.t);
    const standin::Call call = plugin.call(2, {d.get(), P.get(), K.get(), t.get()});
    ASSERT_FALSE(call.failed) << call.message;
    entry::expect_clean(call);
    const std::vector<Event> memory = entry::only(call, {Service::Malloc, Service::Free});
    // The entry's two blocks, the worker's, each released in order, then the entry's.
    ASSERT_EQ(memory.size(), 2 + 2 * c.order.size() + 2);
    std::vector<const void*> taken;
    std::vector<const void*> released;
    for (size_t i = 2; i + 2 < memory.size(); ++i)
      (memory[i].service == Service::Malloc ? taken : released).push_back(memory[i].subject);
    ASSERT_EQ(taken.size(), c.order.size());
    for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(released[i], taken[c.order[i]]) << i;
    EXPECT_EQ(memory[memory.size() - 2].subject, memory[1].subject);
    EXPECT_EQ(memory[memory.size() - 1].subject, memory[0].subject);
    EXPECT_EQ(standin::cols(call.slots[0].get()), c.point_cols);
    for (const auto& slot : call.slots)
      for (double x : standin::values(slot.get())) EXPECT_FALSE(standin::unwritten(x));
  }
}

}  // namespace
