// SPDX-License-Identifier: BSD-3-Clause
// curveraise through the stand-in host on each of the worker's paths: the sweep that its
// running estimate certifies, and the stable method after the estimate or at once.
#include <gtest/gtest.h>

#include <vector>

#include "standin_host.h"
#include "support/entry_checks.h"
#include "support/fixtures.h"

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

// The close-knot curve, whose two interior knots give 3 t new points.
Case close_knots(const char* what, int d, int t, std::vector<size_t> order) {
  const fixture::Curve curve = fixture::close_knots(d);
  return {what, d, t, curve.P, curve.K, order, static_cast<size_t>(d + 3 + 3 * t)};
}

TEST(CurveraisePaths, EachPathReleasesItsBlocksInOrderAndWritesEveryResult) {
  using fixture::raise_blocks;
  using fixture::RaiseMethod;
  Case bezier{"the stable method at once (degree 38)", 20, 18, std::vector<double>(21, 1.0),
              std::vector<double>(21, 0.0), raise_blocks(false, RaiseMethod::Stable), 21 + 18};
  bezier.K.insert(bezier.K.end(), 21, 1.0);
  const Case cases[] = {
      close_knots("tried, the sweep", 3, 0, raise_blocks(true, RaiseMethod::Sweep)),
      close_knots("tried, then the stable method", 5, 3, raise_blocks(true, RaiseMethod::Stable)),
      close_knots("tried, then copied", 12, 0, raise_blocks(true, RaiseMethod::Copy)),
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
    // Both results asked for: the worker writes into them, and its blocks are all there is,
    // each released in order.
    ASSERT_EQ(memory.size(), 2 * c.order.size());
    std::vector<const void*> taken;
    std::vector<const void*> released;
    for (const Event& e : memory)
      (e.service == Service::Malloc ? taken : released).push_back(e.subject);
    ASSERT_EQ(taken.size(), c.order.size());
    for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(released[i], taken[c.order[i]]) << i;
    EXPECT_EQ(standin::cols(call.slots[0].get()), c.point_cols);
    for (const auto& slot : call.slots)
      for (double x : standin::values(slot.get())) EXPECT_FALSE(standin::unwritten(x));
  }
}

}  // namespace
