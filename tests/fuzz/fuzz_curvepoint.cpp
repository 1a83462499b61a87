// SPDX-License-Identifier: BSD-3-Clause
// curvepoint through the stand-in host, from calls built out of the fuzz bytes.
#include "fuzz_call.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const standin::Plugin plugin(PLUGIN_PATH);
  return fuzz::run(data, size, fuzz::plan_of("curvepoint"), plugin);
}
