// SPDX-License-Identifier: BSD-3-Clause
// Slow, obviously correct references, useful only for testing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace oracle {

// The Cox-de Boor recursion straight from its definition, with 0/0 taken as 0, on the
// half-open spans [K[i], K[i+1]).
inline double basis(int i, int p, double u, const std::vector<double>& K) {
  if (p == 0) return K[i] <= u && u < K[i + 1] ? 1.0 : 0.0;
  double value = 0.0;
  if (K[i + p] != K[i]) value += (u - K[i]) / (K[i + p] - K[i]) * basis(i, p - 1, u, K);
  if (K[i + p + 1] != K[i + 1])
    value += (K[i + p + 1] - u) / (K[i + p + 1] - K[i + 1]) * basis(i + 1, p - 1, u, K);
  return value;
}

// The curve's point at u, for K[d] <= u < K[nc].
inline std::vector<double> point(int d, const std::vector<double>& P, int dim, int nc,
                                 const std::vector<double>& K, double u) {
  std::vector<double> x(dim, 0.0);
  for (int i = 0; i < nc; ++i) {
    const double n = basis(i, d, u, K);
    for (int c = 0; c < dim; ++c) x[c] += n * P[i * dim + c];
  }
  return x;
}

// The curve's point at u, K[d] <= u <= K[nc], by de Boor's algorithm in long double, whose
// 64-bit significand keeps its own rounding some 2000 times below the errors the tests of
// degree elevation bound, and whose exponent range holds every sum of doubles near the
// ends of theirs. The span is found by bisection, so a point of a curve of thousands of
// knots costs O(d^2 dim).
inline std::vector<long double> de_boor(int d, const std::vector<double>& P, int dim, int nc,
                                        const std::vector<double>& K, double u) {
  // The last span K[s] <= u with s in d..nc-1 (the clamped start makes K[d] <= u).
  const int s = static_cast<int>(std::upper_bound(K.begin() + d, K.begin() + nc, u) -
                                 K.begin()) - 1;
  std::vector<long double> x(static_cast<std::size_t>(d + 1) * dim);
  for (int j = 0; j <= d; ++j)
    for (int k = 0; k < dim; ++k) x[j * dim + k] = P[(s - d + j) * dim + k];
  for (int r = 1; r <= d; ++r)
    for (int j = d; j >= r; --j) {
      const int i = s - d + j;
      const long double a = (static_cast<long double>(u) - K[i]) /
                            (static_cast<long double>(K[i + d - r + 1]) - K[i]);
      for (int k = 0; k < dim; ++k)
        x[j * dim + k] = a * x[j * dim + k] + (1 - a) * x[(j - 1) * dim + k];
    }
  return std::vector<long double>(x.end() - dim, x.end());
}

// K with every distinct value t more times: the knots of every raise by t.
inline std::vector<double> raised_knots(const std::vector<double>& K, int t) {
  std::vector<double> out;
  for (std::size_t i = 0; i < K.size(); ++i) {
    out.push_back(K[i]);
    if (i + 1 == K.size() || K[i + 1] != K[i]) out.insert(out.end(), t, K[i]);
  }
  return out;
}

}  // namespace oracle

// Distance in units in the last place between two finite doubles of the same sign
// region (ordered as integers).
inline std::int64_t ulp_distance(double a, double b) {
  auto ordered = [](double x) {
    std::int64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits < 0 ? INT64_MIN - bits : bits;
  };
  const std::int64_t ia = ordered(a);
  const std::int64_t ib = ordered(b);
  return ia > ib ? ia - ib : ib - ia;
}
