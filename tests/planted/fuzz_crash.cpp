// SPDX-License-Identifier: BSD-3-Clause
// Planted for the fuzz targets: curvepoint that, once its checks have passed, reads one
// value past its parameters whenever the last of them is NaN: a heap buffer overflow
// that only some inputs reach.
#include <cmath>
#include <cstddef>

#include "tests/planted/real_curvepoint.h"

static volatile double read_past = 0.0;

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  real_mexFunction(nlhs, plhs, nrhs, prhs);
  const mxArray* U = prhs[planted::IN_PARAMETERS];
  const std::size_t nu = mxGetM(U) * mxGetN(U);
  if (nu > 1 && std::isnan(mxGetPr(U)[nu - 1])) read_past = mxGetPr(U)[nu];
}
