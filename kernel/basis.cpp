// SPDX-License-Identifier: BSD-3-Clause
#include "kernel/basis.h"

#include <cstddef>

#include "host/host.h"

int locate_span(int n, int d, double u, const double* K) {
  // The only test at the upper end: the end parameter gets span n even when K[n] = K[n+1].
  if (!(u < K[n + 1])) return n;
  // Below the range the search looks for K[d] instead: a plain bisection would settle at
  // low = d without ever meeting its exit test.
  const double key = u < K[d] ? K[d] : u;
  int low = d;
  int high = n + 1;
  int mid = (low + high) / 2;
  // high - low > 1 changes nothing while K[low] <= key < K[high] holds (the exit test is
  // then met at the latest when high = low + 1); it ends the search for knots that break
  // that invariant.
  while (high - low > 1 && (key < K[mid] || key >= K[mid + 1])) {
    if (key < K[mid]) {
      high = mid;
    } else {
      low = mid;
    }
    mid = (low + high) / 2;
  }
  return mid;
}

void basis_values(int s, double u, int d, const double* K, double* N) {
  const std::size_t bytes = (static_cast<std::size_t>(d) + 1) * sizeof(double);
  double* left = static_cast<double*>(mxMalloc(bytes));
  double* right = static_cast<double*>(mxMalloc(bytes));
  N[0] = 1.0;
  for (int j = 1; j <= d; ++j) {
    left[j] = u - K[s + 1 - j];
    right[j] = K[s + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      // One quotient serves both neighbouring functions.
      const double temp = N[r] / (right[r + 1] + left[j - r]);
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
  mxFree(left);
  mxFree(right);
}
