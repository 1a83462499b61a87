// SPDX-License-Identifier: BSD-3-Clause
// Random clamped curves for the curveraise accuracy tests, from a generator whose
// sequence is fixed (splitmix64, and no library distribution), so that results recorded
// once stay comparable bit for bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/fixtures.h"

namespace raise_curves {

struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

struct Shape {
  int d;
  int dim;
  int interior;     // distinct interior values
  bool close_pair;  // one pair of them 1e-6 of the range apart
  bool multiple;    // interior multiplicities up to d, else simple knots
};

// A clamped curve over [lo, lo + width] with control points in [-1, 1].
inline fixture::Curve make(Random& r, const Shape& s) {
  const double lo = 4 * r.unit() - 2;
  const double width = 0.5 + 3 * r.unit();
  std::vector<double> values;
  for (int i = 0; i < s.interior; ++i) values.push_back(0.02 + 0.96 * r.unit());
  if (s.close_pair && s.interior >= 2) values[1] = values[0] + 1e-6;
  std::sort(values.begin(), values.end());
  fixture::Curve c{s.d, s.dim, 0, {}, std::vector<double>(s.d + 1, lo)};
  for (double v : values) {
    const int mu = s.multiple ? 1 + r.below(s.d) : 1;
    c.K.insert(c.K.end(), mu, lo + width * v);
  }
  c.nc = static_cast<int>(c.K.size());
  c.K.insert(c.K.end(), s.d + 1, lo + width);
  c.P.resize(static_cast<size_t>(s.dim) * c.nc);
  for (double& x : c.P) x = 2 * r.unit() - 1;
  return c;
}

// The low-degree family whose sweep results were recorded: degree 1..5, increment 0..3,
// 1..3 coordinates, 1..8 simple interior knots spread at random.
inline fixture::Curve low_degree(Random& r, int* t) {
  const Shape s{1 + r.below(5), 1 + r.below(3), 1 + r.below(8), false, false};
  *t = r.below(4);
  return make(r, s);
}

// FNV-1a over the bits of a result.
inline std::uint64_t fingerprint(const std::vector<double>& Q, const std::vector<double>& K) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const std::vector<double>* v : {&Q, &K})
    for (double x : *v) {
      unsigned char bytes[sizeof x];
      std::memcpy(bytes, &x, sizeof x);
      for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ull;
    }
  return h;
}

}  // namespace raise_curves
