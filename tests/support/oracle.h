// SPDX-License-Identifier: BSD-3-Clause
// Slow, obviously correct references, useful only for testing.
#pragma once

#include <cmath>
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
