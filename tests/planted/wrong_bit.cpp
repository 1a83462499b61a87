// SPDX-License-Identifier: BSD-3-Clause
// Planted for the host tests: curvepoint whose first coordinate of the first point is
// one unit in the last place off, the smallest wrong result there is.
#include <cstdint>
#include <cstring>

#include "tests/planted/real_curvepoint.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  real_mexFunction(nlhs, plhs, nrhs, prhs);
  if (mxGetM(plhs[0]) * mxGetN(plhs[0]) == 0) return;
  double* R = mxGetPr(plhs[0]);
  std::uint64_t bits;
  std::memcpy(&bits, R, sizeof bits);
  bits ^= 1;
  std::memcpy(R, &bits, sizeof bits);
}
