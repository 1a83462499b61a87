// SPDX-License-Identifier: BSD-3-Clause
// curvediff through the stand-in host, from calls built out of the fuzz bytes.
#include "fuzz_call.h"

namespace {

// The derivative has one control point fewer and its knots are the input's without the
// two ends.
void check_derivative(const fuzz::Input& input, const standin::Call& call) {
  if (standin::cols(call.slots[0].get()) + 1 != standin::cols(input.args[1].get()))
    fuzz::fail("the derivative does not have one control point fewer");
  if (input.nlhs < 2) return;
  const std::vector<double> K = standin::values(input.args[2].get());
  const std::vector<double> dK = standin::values(call.slots[1].get());
  if (dK != std::vector<double>(K.begin() + 1, K.end() - 1))
    fuzz::fail("the derivative's knots are not the input's without its ends");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const standin::Plugin plugin(PLUGIN_PATH);
  return fuzz::run(data, size, fuzz::plan_of("curvediff"), plugin, check_derivative);
}
