// SPDX-License-Identifier: BSD-3-Clause
// Binomial coefficients from cached log-factorials, for the degree-elevation weights.
#pragma once

// The largest n whose ln(n!) the load-lifetime table holds: also the highest degree that
// curveraise raises to.
constexpr int kLogFactorialTable = 100;

// The highest n up to which binomial() gives every C(n, k) exactly (checked against integer
// arithmetic in the tests; its series is off by 0.37 at n = 37 and by 0.75 at 38): the
// elevation sweep's weights are exact products of them up to this degree.
constexpr int kExactBinomialDegree = 37;

// ln Gamma(x) for x > 0: the six-term Lanczos series with gamma = 5 (Numerical Recipes'
// gammln), relative error below 2e-10.
double log_gamma(double x);

// ln(n!): 0.0 for n <= 1 (the cache untouched). For 2 <= n <= 100 from a table that lives
// as long as the plug-in stays loaded, filled on demand in increasing order, each entry
// computed once. Above 100 computed each time and not cached, so the table is never
// read or written past its end. Unsynchronised: the host makes one call at a time.
double log_factorial(int n);

// C(n, k) = exp((ln n! - ln k!) - ln (n-k)!) rounded to the nearest whole number, halves
// up. Exact for n <= kExactBinomialDegree; beyond, the nearest whole number to the series
// value.
// NB: 0 <= k <= n, not checked (the caller's loops guarantee it).
double binomial(int n, int k);

// For tests: the highest n whose entry the table holds so far (0 on a fresh load).
int log_factorial_filled();
