// SPDX-License-Identifier: BSD-3-Clause
// curvediff through the stand-in host, from calls built out of the fuzz bytes.
#include <cfloat>
#include <cmath>
#include <vector>

#include "fuzz_call.h"

namespace {

// Where the stretch K[i+d+1] - K[i+1] is positive, each point within the proven bound of
// d (P[i+1] - P[i]) / (K[i+d+1] - K[i+1]), formed in long double: 4 roundings of 2^-53
// relative, 2^-1075 where it underflows (and 2^-61 for the reference); Inf where it
// exceeds the largest double. So a stretch too short for d / stretch gives the point too.
void check_accuracy(const fuzz::Input& input, const standin::Call& call) {
  const int d = static_cast<int>(standin::values(input.args[0].get())[0]);
  const std::vector<double> P = standin::values(input.args[1].get());
  const std::vector<double> K = standin::values(input.args[2].get());
  const std::vector<double> Q = standin::values(call.slots[0].get());
  const std::size_t dim = standin::rows(input.args[1].get());
  for (std::size_t at = 0; at < Q.size(); ++at) {
    const std::size_t i = at / dim;
    const long double stretch = static_cast<long double>(K[i + d + 1]) - K[i + 1];
    const long double difference = static_cast<long double>(P[at + dim]) - P[at];
    // The difference is formed in double: no check where it may overflow.
    if (!(stretch > 0) || !(std::fabs(difference) < 0x1p1023L)) continue;
    const long double exact = std::fabs(d * difference / stretch);
    const long double sign = difference > 0 ? 1 : -1;
    const long double margin = 8 * 0x1p-53L * DBL_MAX;  // 4 roundings either way
    if (exact > DBL_MAX + margin) {
      if (Q[at] != sign * HUGE_VAL) fuzz::fail("a derivative point beyond realmax is not Inf");
    } else if (exact < DBL_MAX - margin &&
               !(std::fabs(Q[at] - sign * exact) <=
                 (4 * 0x1p-53L + 0x1p-61L) * exact + 0x1p-1075L)) {
      fuzz::fail("a derivative point beyond its proven bound");
    }
  }
}

// The derivative has one control point fewer and its knots are the input's without the
// two ends.
void check_derivative(const fuzz::Input& input, const standin::Call& call) {
  if (standin::cols(call.slots[0].get()) + 1 != standin::cols(input.args[1].get()))
    fuzz::fail("the derivative does not have one control point fewer");
  check_accuracy(input, call);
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
