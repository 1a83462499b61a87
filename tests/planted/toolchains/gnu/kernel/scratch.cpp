// SPDX-License-Identifier: BSD-3-Clause
// Planted for the compile checks: a variable-length array, a GNU extension to C++ that
// GCC and Clang accept and MSVC rejects.
double last_of_copy(int d, const double* x) {
  double scratch[d + 1];
  for (int i = 0; i <= d; ++i) scratch[i] = x[i];
  return scratch[d];
}
