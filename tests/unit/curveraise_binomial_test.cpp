// SPDX-License-Identifier: BSD-3-Clause
// Log-gamma, the load-lifetime log-factorial table and the binomial coefficients.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cmath>
#include <vector>

#include "plugins/curveraise/binomial.h"

namespace {

// Each test runs in a fresh process under ctest, so the table starts empty there; run
// together in one process, an earlier test may have filled it further.
TEST(LogFactorial, FillsOnDemandInIncreasingOrderAndOnlyGrows) {
  const int from = log_factorial_filled();
  if (from > kLogFactorialTable - 5) GTEST_SKIP() << "table already filled in this process";
  const int n = from + 5;
  const double value = log_factorial(n);
  EXPECT_EQ(log_factorial_filled(), n);
  EXPECT_EQ(value, log_gamma(n + 1.0));
  for (int i = 2; i <= n; ++i) EXPECT_EQ(log_factorial(i), log_gamma(i + 1.0)) << i;
  EXPECT_EQ(log_factorial(n - 2), log_gamma(n - 1.0));
  EXPECT_EQ(log_factorial_filled(), n);  // reads fill nothing
}

TEST(LogFactorial, OneOrLessIsZeroAndLeavesTheTable) {
  const int before = log_factorial_filled();
  for (int n : {1, 0, -1, -100, INT_MIN}) {
    EXPECT_EQ(log_factorial(n), 0.0) << n;
    EXPECT_EQ(log_factorial_filled(), before) << n;
  }
}

// The table holds 0..100; larger n are computed each time and the table stays as it is
// (a write past it would also stop the sanitizer build).
TEST(LogFactorial, NeverPastTheTable) {
  EXPECT_EQ(log_factorial(kLogFactorialTable), log_gamma(kLogFactorialTable + 1.0));
  EXPECT_EQ(log_factorial_filled(), kLogFactorialTable);
  for (int n : {101, 102, 150, 1000, INT_MAX}) {
    EXPECT_EQ(log_factorial(n), log_gamma(n + 1.0)) << n;
    EXPECT_EQ(log_factorial_filled(), kLogFactorialTable) << n;
  }
}

// The series' relative error is below 2e-10 on Gamma, so below 2e-10 absolute on its log.
TEST(LogGamma, MatchesTheLibraryWithinTheSeriesError) {
  const double kSeriesError = 2e-10;
  for (double x = 2.0; x <= 101.0; x += 1.0)
    EXPECT_NEAR(log_gamma(x), std::lgamma(x), kSeriesError) << x;
  EXPECT_NEAR(log_gamma(0.5), std::lgamma(0.5), kSeriesError);
}

TEST(Binomial, ExactUpToThirty) {
  std::vector<double> row = {1.0};  // Pascal's triangle: every entry below 2^53, exact
  for (int n = 0; n <= 30; ++n) {
    for (int k = 0; k <= n; ++k) EXPECT_EQ(binomial(n, k), row[k]) << "C(" << n << ", " << k << ")";
    std::vector<double> next(row.size() + 1, 1.0);
    for (size_t k = 1; k < row.size(); ++k) next[k] = row[k - 1] + row[k];
    row = next;
  }
  EXPECT_EQ(binomial(10, 5), 252.0);
}

TEST(Binomial, OneAtBothEndsUpToTheTableLimit) {
  for (int n = 0; n <= kLogFactorialTable; ++n) {
    EXPECT_EQ(binomial(n, 0), 1.0) << n;
    EXPECT_EQ(binomial(n, n), 1.0) << n;
  }
}

// Beyond 30 the result is the whole number nearest the series value.
TEST(Binomial, LargeCoefficientsAreWholeAndClose) {
  const double kExact = 100891344545564193334812497256.0;  // C(100, 50)
  const double c = binomial(100, 50);
  EXPECT_EQ(c, std::floor(c));
  EXPECT_NEAR(c / kExact, 1.0, 1e-8);
}

// The elevation sweep's weights are products of binomial() values; its path is open only
// up to the degree where every one of them is the exact integer.
TEST(Binomial, ExactUpToTheSweepsDegreeLimitAndNotBeyond) {
  std::vector<std::vector<std::uint64_t>> exact(kExactBinomialDegree + 2);
  for (int n = 0; n <= kExactBinomialDegree + 1; ++n) {
    exact[n].assign(n + 1, 1);
    for (int k = 1; k < n; ++k) exact[n][k] = exact[n - 1][k - 1] + exact[n - 1][k];
  }
  for (int n = 0; n <= kExactBinomialDegree; ++n)
    for (int k = 0; k <= n; ++k)
      ASSERT_EQ(binomial(n, k), static_cast<double>(exact[n][k])) << n << " choose " << k;
  const int n = kExactBinomialDegree + 1;
  int off = 0;
  for (int k = 0; k <= n; ++k) off += binomial(n, k) != static_cast<double>(exact[n][k]);
  EXPECT_GT(off, 0) << "binomial() is exact one degree further: the limit can move up";
}

}  // namespace
