// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/binomial.h"

#include <cmath>

namespace {

// Entries 1..filled hold ln(i!); entry 0 is never computed or read.
int filled = 0;
double table[kLogFactorialTable + 1] = {};

}  // namespace

double log_gamma(double x) {
  static const double kSeries[6] = {76.18009172947146,     -86.50532032941677,
                                    24.01409824083091,     -1.231739572450155,
                                    0.1208650973866179e-2, -0.5395239384953e-5};
  double tmp = x + 5.5;
  tmp = tmp - (x + 0.5) * std::log(tmp);
  double ser = 1.000000000190015;
  double y = x;
  for (double c : kSeries) {
    y = y + 1.0;
    ser = ser + c / y;
  }
  // 2.5066282746310005 is sqrt(2 pi) as a double; the product is formed before dividing.
  return std::log(2.5066282746310005 * ser / x) - tmp;
}

double log_factorial(int n) {
  if (n <= 1) return 0.0;
  if (n > kLogFactorialTable) return log_gamma(n + 1.0);
  while (n > filled) {
    ++filled;
    table[filled] = log_gamma(filled + 1.0);
  }
  return table[n];
}

double binomial(int n, int k) {
  const double ln_n = log_factorial(n);
  const double ln_k = log_factorial(k);
  const double ln_rest = log_factorial(n - k);
  return std::floor(std::exp((ln_n - ln_k) - ln_rest) + 0.5);
}

int log_factorial_filled() { return filled; }
