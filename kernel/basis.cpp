// SPDX-License-Identifier: BSD-3-Clause
#include "kernel/basis.h"

#include <cfloat>
#include <cmath>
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

namespace {

bool short_span(double length) { return length > 0 && length < DBL_MIN; }

bool all_finite(const double* N, int d) {
  for (int j = 0; j <= d; ++j)
    if (!std::isfinite(N[j])) return false;
  return true;
}

// The same recurrence on the weights right[r+1] / den and left[j-r] / den, which lie in
// [0, 1], in place of the quotient N[r] / den, which a denominator below the smallest
// normal double makes overflow. left and right hold the differences of the stated form.
void basis_by_weights(int d, const double* left, const double* right, double* N) {
  N[0] = 1.0;
  for (int j = 1; j <= d; ++j) {
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      const double value = N[r];
      N[r] = saved + right[r + 1] / den * value;
      saved = left[j - r] / den * value;
    }
    N[j] = saved;
  }
}

}  // namespace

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
  // Every denominator is at least the span's length (the first one is that length) and,
  // within the range, N[r] <= 1: only a span shorter than the smallest normal double, but
  // not empty, makes a quotient overflow there (1 / 1e-310 does). Some N[j] is then Inf or
  // NaN for a finite u, and the weights take over. Every other input, far outside the range
  // and on empty spans too, keeps the stated form's bits.
  if (d > 0 && short_span(K[s + 1] - K[s]) && std::isfinite(u) && !all_finite(N, d))
    basis_by_weights(d, left, right, N);
  mxFree(left);
  mxFree(right);
}
