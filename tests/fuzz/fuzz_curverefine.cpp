// SPDX-License-Identifier: BSD-3-Clause
// curverefine through the stand-in host, from calls built out of the fuzz bytes.
#include <algorithm>

#include "fuzz_call.h"

namespace {

// A refined curve has one control point and one knot more per new knot, and its knots
// are the old and the new ones merged in order.
void check_refined(const fuzz::Input& input, const standin::Call& call) {
  const std::size_t nc = standin::cols(input.args[1].get());
  const mxArray* new_knots = input.args[3].get();
  const std::size_t nx = standin::values(new_knots).empty() ? 0 : standin::cols(new_knots);
  if (standin::cols(call.slots[0].get()) != nc + nx)
    fuzz::fail("not one point more per new knot");
  if (input.nlhs < 2) return;
  std::vector<double> merged = standin::values(input.args[2].get());
  const std::vector<double> X = standin::values(input.args[3].get());
  merged.insert(merged.end(), X.begin(), X.begin() + static_cast<std::ptrdiff_t>(nx));
  std::sort(merged.begin(), merged.end());
  if (standin::values(call.slots[1].get()) != merged)
    fuzz::fail("the result knots are not the old and new ones merged in order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const standin::Plugin plugin(PLUGIN_PATH);
  return fuzz::run(data, size, fuzz::plan_of("curverefine"), plugin, check_refined);
}
