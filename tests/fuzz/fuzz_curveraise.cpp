// SPDX-License-Identifier: BSD-3-Clause
// curveraise through the stand-in host, from calls built out of the fuzz bytes.
#include <algorithm>

#include "fuzz_call.h"
#include "support/numbers.h"

namespace {

// A raised curve keeps its end points and end knots, and has d + t + 1 more knots than
// points; the knot result exists only when asked for.
void check_raised(const fuzz::Input& input, const standin::Call& call) {
  const bool with_knots = input.nlhs == 2;
  if (call.count(standin::Service::CreateDoubleMatrix) != (with_knots ? 2u : 1u))
    fuzz::fail("the knots created without a slot for them, or not created when asked for");
  const std::vector<double> P = standin::values(input.args[1].get());
  const std::vector<double> Q = standin::values(call.slots[0].get());
  const std::size_t dim = standin::rows(input.args[1].get());
  if (!std::equal(P.begin(), P.begin() + dim, Q.begin(), numbers::same) ||
      !std::equal(P.end() - dim, P.end(), Q.end() - dim, numbers::same))
    fuzz::fail("the end points moved");
  if (!with_knots) return;
  const int d = static_cast<int>(standin::values(input.args[0].get())[0]);
  const int t = static_cast<int>(standin::values(input.args[3].get())[0]);
  const std::vector<double> K = standin::values(input.args[2].get());
  const std::vector<double> raised = standin::values(call.slots[1].get());
  if (raised.size() != standin::cols(call.slots[0].get()) + d + t + 1)
    fuzz::fail("the knot count does not follow the point count");
  const std::size_t nc = standin::cols(input.args[1].get());
  if (raised.front() != K.front() || raised.back() != K[nc + d])
    fuzz::fail("the end knots moved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const standin::Plugin plugin(PLUGIN_PATH);
  return fuzz::run(data, size, fuzz::plan_of("curveraise"), plugin, check_raised);
}
