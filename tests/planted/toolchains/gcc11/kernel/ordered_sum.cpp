// SPDX-License-Identifier: BSD-3-Clause
// Planted for the GCC 11 compile check: __builtin_assoc_barrier, which GCC 12 brought and
// the older compilers that MATLAB's tables list lack.
double ordered_sum(double a, double b, double c) { return __builtin_assoc_barrier(a + b) + c; }
