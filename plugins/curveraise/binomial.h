// SPDX-License-Identifier: BSD-3-Clause
// Binomial coefficients from cached log-factorials, for the degree-elevation weights.
#pragma once

#include <algorithm>

// The largest n whose ln(n!) the load-lifetime table holds.
constexpr int kLogFactorialTable = 100;

// ln Gamma(x) for x > 0: the six-term Lanczos series with gamma = 5 (Numerical Recipes'
// gammln), relative error below 2e-10.
double log_gamma(double x);

// ln(n!): 0.0 for n <= 1 (the cache untouched). For 2 <= n <= 100 from a table that lives
// as long as the plug-in stays loaded, filled on demand in increasing order, each entry
// computed once. Above 100 computed each time and not cached, so the table is never
// read or written past its end. Unsynchronised: the host makes one call at a time.
double log_factorial(int n);

// C(n, k) = exp((ln n! - ln k!) - ln (n-k)!) rounded to the nearest whole number, halves
// up. Exact for n <= 30; for larger n the nearest whole number to the series value.
// NB: 0 <= k <= n, not checked (the caller's loops guarantee it).
double binomial(int n, int k);

// For tests: the highest n whose entry the table holds so far (0 on a fresh load).
int log_factorial_filled();

// The degree-elevation weights A[i][j] = C(d, j) C(t, i-j) / C(ph, i), ph = d + t, for
// max(0, i-t) <= j <= min(d, i): point i of a Bezier segment raised by t is the sum of
// A[i][j] times point j of the segment. The second half mirrors the first. No other entry
// is set. A: columns of d + 1 values, one per i = 0..ph (a ColumnView or Columns).
template <class Columns>
void elevation_weights(int d, int t, Columns A) {
  const int ph = d + t;
  const int half = ph / 2;
  A[0][0] = 1.0;
  A[ph][d] = 1.0;
  for (int i = 1; i <= half; ++i) {
    const double inv = 1.0 / binomial(ph, i);
    for (int j = std::max(0, i - t); j <= std::min(d, i); ++j) {
      const double cd = binomial(d, j);
      const double ct = binomial(t, i - j);
      A[i][j] = (cd * inv) * ct;
    }
  }
  for (int i = half + 1; i <= ph - 1; ++i)
    for (int j = std::max(0, i - t); j <= std::min(d, i); ++j) A[i][j] = A[ph - i][d - j];
}
