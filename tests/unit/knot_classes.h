// SPDX-License-Identifier: BSD-3-Clause
// Random curves over the knot classes users have, for the worker tests of curvepoint,
// curvediff and curverefine: uneven knots, clusters down to one ulp apart, repeated knots,
// at scales from the subnormal range to near the largest double, clamped or not. The
// generator is splitmix64 and every value is formed by exact operations or by single
// IEEE operations, so a seed gives the same curves with every compiler and standard
// library: the tests record their results' bits.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/fixtures.h"
#include "support/random.h"

namespace knots {

using splitmix::Random;  // the tests' one generator

// Uneven: interior values drawn at random. Clusters: a few values, each followed by
// neighbours 2^-10 to 2^-50 of the range apart or one ulp apart; one ulp: clusters whose
// neighbours are all one ulp apart. Repeated: values drawn at random, each standing 1 to
// `most` times. Subnormal steps: uneven, and one to three values below 2^-1064 of the
// range, so that the first spans are shorter than the smallest normal double while their
// neighbours are as long as the range.
enum class Spacing { Uneven, Clusters, OneUlp, Repeated, SubnormalSteps };

struct Shape {
  int d;
  Spacing spacing;
  double scale;     // the knots span [0, scale]; a power of two
  int most;         // the most times an interior value stands (d: continuous, d + 1: breaks)
  double points;    // control points in [-points, points]
  int dim = 2;
};

// Sorted interior values in (0, 1), none standing more than s.most times.
inline std::vector<double> interior(Random& r, const Shape& s) {
  std::vector<double> v;
  const int count = r.from(1, 12);
  for (int i = 0; i < count; ++i) {
    const double x = r.unit();
    if (x == 0.0) continue;
    v.push_back(x);
    if (s.spacing == Spacing::Clusters || s.spacing == Spacing::OneUlp) {
      double y = x;
      for (int k = r.from(1, 4); k > 0; --k) {
        const bool ulp = s.spacing == Spacing::OneUlp || r.below(3) == 0;
        y = ulp ? std::nextafter(y, 2.0) : y + std::ldexp(1.0, -r.from(10, 50));
        if (y < 1.0) v.push_back(y);
      }
    } else if (s.spacing == Spacing::Repeated) {
      v.insert(v.end(), r.from(1, std::max(1, s.most)) - 1, x);
    }
  }
  if (s.spacing == Spacing::SubnormalSteps)
    for (int k = r.from(1, 3); k > 0; --k) v.push_back(std::ldexp(r.from(1, 1000), -1074));
  std::sort(v.begin(), v.end());
  std::vector<double> kept;
  for (std::size_t i = 0, run = 0; i < v.size(); ++i) {
    run = i > 0 && v[i] == v[i - 1] ? run + 1 : 1;
    if (static_cast<int>(run) <= s.most) kept.push_back(v[i]);
  }
  return kept;
}

// A curve of s.d over [0, s.scale]: clamped, or with d knots below 0 and d above the end
// (the parameter range stays [0, s.scale]); control points in [-s.points, s.points].
inline fixture::Curve curve(Random& r, const Shape& s) {
  const std::vector<double> inside = interior(r, s);
  fixture::Curve c;
  c.d = s.d;
  c.dim = s.dim;
  std::vector<double> K;
  const bool clamped = r.below(4) != 0;
  for (int i = 0; i < s.d; ++i) K.push_back(clamped ? 0.0 : r.unit() - 1.0);  // [-1, 0)
  K.push_back(0.0);
  K.insert(K.end(), inside.begin(), inside.end());
  K.push_back(1.0);
  for (int i = 0; i < s.d; ++i) K.push_back(clamped ? 1.0 : 1.0 + r.unit());
  std::sort(K.begin(), K.end());
  for (double& k : K) k *= s.scale;
  c.K = K;
  c.nc = static_cast<int>(K.size()) - s.d - 1;
  for (int i = 0; i < c.dim * c.nc; ++i) c.P.push_back((2 * r.unit() - 1) * s.points);
  return c;
}

// Every difference of neighbouring knots zero or at least the smallest normal double.
inline bool normal_differences(const std::vector<double>& K) {
  for (std::size_t i = 1; i < K.size(); ++i)
    if (K[i] != K[i - 1] && K[i] - K[i - 1] < DBL_MIN) return false;
  return true;
}

// Parameters within [K[d], K[nc]]: two drawn inside each non-empty span, each knot of the
// range, and the double just below each knot above K[d].
inline std::vector<double> within(Random& r, const fixture::Curve& c) {
  std::vector<double> U;
  for (int s = c.d; s < c.nc; ++s) {
    U.push_back(c.K[s]);
    if (c.K[s] > c.K[c.d]) U.push_back(std::nextafter(c.K[s], -DBL_MAX));
    if (c.K[s] < c.K[s + 1])
      for (int k = 0; k < 2; ++k) U.push_back(c.K[s] + r.unit() * (c.K[s + 1] - c.K[s]));
  }
  U.push_back(c.K[c.nc]);
  return U;
}

// Parameters outside [K[d], K[nc]]: half the range below and above, far below and far
// above (past 2^52 times the spacing, where the differences lose every digit), the
// infinities and NaN.
inline std::vector<double> outside(const fixture::Curve& c) {
  const double low = c.K[c.d], high = c.K[c.nc], width = high - low;
  return {low - width / 2, high + width / 2, low - 1e6 * width, high + 1e17 * width,
          -HUGE_VAL, HUGE_VAL, std::nan("")};
}

// Groups of random curves: each knot class at the scales it reaches, by degree band
// (lowest..3, 4..10, 11..30); with subnormal, also the classes whose spans are shorter
// than the smallest normal double.
struct Group {
  const char* what;
  Spacing spacing;
  double scale;
  int breaks;  // 1: an interior value may stand d + 1 times, 0: at most d times
  int low, high;
};
inline std::vector<Group> groups(int lowest, bool subnormal = false) {
  struct Class {
    const char* what;
    Spacing spacing;
    double scale;
    int breaks;
  };
  const Class classes[] = {{"uneven", Spacing::Uneven, 1.0, 0},
                           {"uneven, near the smallest normal", Spacing::Uneven, 0x1p-1000, 0},
                           {"uneven, near the largest double", Spacing::Uneven, 0x1p1000, 0},
                           {"clusters", Spacing::Clusters, 1.0, 0},
                           {"clusters, near the largest double", Spacing::Clusters, 0x1p1000, 0},
                           {"repeated", Spacing::Repeated, 1.0, 0},
                           {"repeated, near the smallest normal", Spacing::Repeated, 0x1p-1000, 0},
                           {"repeated, with breaks", Spacing::Repeated, 1.0, 1}};
  const Class short_spans[] = {{"uneven, subnormal", Spacing::Uneven, 0x1p-1060, 0},
                               {"repeated, subnormal", Spacing::Repeated, 0x1p-1060, 0},
                               {"subnormal steps", Spacing::SubnormalSteps, 1.0, 0}};
  const int bands[][2] = {{lowest, 3}, {4, 10}, {11, 30}};
  std::vector<Group> all;
  auto add = [&](const Class& k) {
    for (const auto& band : bands)
      all.push_back({k.what, k.spacing, k.scale, k.breaks, band[0], band[1]});
  };
  for (const Class& k : classes) add(k);
  if (subnormal)
    for (const Class& k : short_spans) add(k);
  return all;
}

// A curve of the group, its degree drawn from the band and its control points at one of
// three scales.
inline fixture::Curve curve_of(Random& r, const Group& g) {
  const int d = r.from(g.low, g.high);
  const double points[] = {1.0, 0x1p-1000, 0x1p1000};
  return curve(r, {d, g.spacing, g.scale, std::max(1, d + g.breaks), points[r.below(3)],
                   r.from(1, 3)});
}

// FNV-1a over the bits of the values.
inline std::uint64_t bits_hash(const std::vector<double>& values,
                               std::uint64_t h = 0xCBF29CE484222325ull) {
  for (double x : values) {
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ull;
  }
  return h;
}

}  // namespace knots
