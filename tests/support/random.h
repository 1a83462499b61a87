// SPDX-License-Identifier: BSD-3-Clause
// The one random generator of the tests, the fuzz targets and the benchmarks: splitmix64
// (Steele, Lea and Flood, "Fast splittable pseudorandom number generators", OOPSLA 2014),
// with no library distribution on top, so that a seed gives the same sequence on every
// build and standard library, and results recorded once stay comparable bit for bit. No
// test framework here: the fuzz targets and the benchmarks use it too.
#pragma once

#include <cstdint>

namespace splitmix {

struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, 1), a multiple of 2^-53.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // In [0, n), for n >= 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // In [low, high].
  int from(int low, int high) { return low + below(high - low + 1); }
};

}  // namespace splitmix
