// SPDX-License-Identifier: BSD-3-Clause
// Part of the plug-in planted for the memory check (memcheck_fault.cpp), compiled without
// debug information, as a plug-in built without -g is: valgrind names its frames by the
// object alone (in .../curvepoint.mex), and only once the host has unloaded the plug-in,
// at the leak check, when it kept the object's symbols.
#include <algorithm>

#include "tests/planted/memcheck_leak.h"

double* copy_of(const double* values, int count) {
  double* copy = new double[count + 1];
  std::copy(values, values + count, copy);
  return copy;
}
