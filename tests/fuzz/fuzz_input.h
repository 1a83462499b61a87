// SPDX-License-Identifier: BSD-3-Clause
// The fuzz targets' input format, read front to back, and its writer for seed inputs.
//
// An input is a call of one plug-in. Its first byte picks the mode:
//  - structured (most inputs): a valid curve (degree, control points, clamped knots)
//    and the plug-in's own argument are built from the bytes, then at most one property
//    is broken (a knot moved out of order or made NaN, a multiplicity raised, an end
//    unclamped, a knot dropped, an argument of another class, shape or size, up to and
//    beyond INT_MAX), so that most inputs pass the count and class checks and reach
//    the workers;
//  - large: a valid curve of the sizes users have (hundreds to thousands of distinct
//    interior values, degrees up to 97), its values drawn from a generator that a few
//    bytes seed;
//  - raw: every argument's class, shape and values come straight from the bytes.
// Reading past the end gives zeros, so every byte string is an input.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/numbers.h"

namespace fuzz {

// Value codes: 0..199 are (code - 40) / 4, the quarters from -10 to 39.75; then NaN, Inf,
// -Inf, 1e308, -1e308, the smallest subnormal and -0.0; 255 is followed by the eight
// bytes of a double.
constexpr int kQuarterCodes = 200;
constexpr int kRawDouble = 255;

// One of the values that break arithmetic, by index (any non-negative int).
inline double special_value(int index) {
  using numbers::kInf, numbers::kNaN;
  const double specials[] = {
      kNaN, kInf, -kInf, 1e308, -1e308, std::numeric_limits<double>::denorm_min(), -0.0};
  return specials[index % 7];
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // lo + (next byte mod the range size).
  int in_range(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
  double value() {
    const int code = byte();
    if (code < kQuarterCodes) return (code - 40) / 4.0;
    if (code < kRawDouble) return special_value(code - kQuarterCodes);
    double x = 0.0;
    std::uint8_t bytes[8] = {};
    for (std::uint8_t& b : bytes) b = byte();
    std::memcpy(&x, bytes, sizeof x);
    return x;
  }
  std::vector<double> values(std::size_t count) {
    std::vector<double> v(count);
    for (double& x : v) x = value();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Writes bytes that Reader reads back as the given values.
class Writer {
 public:
  Writer& byte(int b) {
    bytes.push_back(static_cast<std::uint8_t>(b));
    return *this;
  }
  Writer& value(double x) {
    const double quarters = x * 4.0 + 40.0;
    // The code only where it reads back as x itself: 1e-310 * 4 + 40 rounds to 40 too.
    if (quarters >= 0 && quarters < kQuarterCodes && quarters == std::floor(quarters) &&
        (quarters - 40) / 4.0 == x && !(x == 0.0 && std::signbit(x)))
      return byte(static_cast<int>(quarters));
    std::uint8_t raw[8];
    std::memcpy(raw, &x, sizeof raw);
    byte(kRawDouble);
    for (std::uint8_t b : raw) byte(b);
    return *this;
  }
  Writer& values(const std::vector<double>& xs) {
    for (double x : xs) value(x);
    return *this;
  }
  std::vector<std::uint8_t> bytes;
};

}  // namespace fuzz
