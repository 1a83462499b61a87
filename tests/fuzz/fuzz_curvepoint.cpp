// SPDX-License-Identifier: BSD-3-Clause
// curvepoint through the stand-in host, from calls built out of the fuzz bytes.
#include <cmath>
#include <vector>

#include "fuzz_call.h"

namespace {

// Control points of magnitude at most 2^1022 and a parameter within [K[d], K[nc]] give a
// finite point: the basis values are non-negative and sum to 1 up to rounding, spans
// shorter than the smallest normal double too.
void check_points(const fuzz::Input& input, const standin::Call& call) {
  const int d = static_cast<int>(standin::values(input.args[0].get())[0]);
  const std::vector<double> P = standin::values(input.args[1].get());
  const std::vector<double> K = standin::values(input.args[2].get());
  const std::size_t nc = standin::cols(input.args[1].get());
  const std::size_t dim = standin::rows(input.args[1].get());
  for (double p : P)
    if (!(std::fabs(p) <= 0x1p1022)) return;
  const std::vector<double> U = standin::values(input.args[3].get());
  const std::vector<double> R = standin::values(call.slots[0].get());
  for (std::size_t i = 0; i < R.size(); ++i) {
    const double u = U[i / dim];
    if (u >= K[d] && u <= K[nc] && !std::isfinite(R[i]))
      fuzz::fail("a point within the range is not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const standin::Plugin plugin(PLUGIN_PATH);
  return fuzz::run(data, size, fuzz::plan_of("curvepoint"), plugin, check_points);
}
