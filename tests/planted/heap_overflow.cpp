// SPDX-License-Identifier: BSD-3-Clause
// Planted for the sanitizer build: curvepoint that first copies its parameters into a
// scratch block one value too small, a heap buffer overflow on every call that gets as
// far as reading them.
#include <algorithm>
#include <cstddef>

#include "tests/planted/real_curvepoint.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (planted::counts_pass(nlhs, nrhs)) {
    const mxArray* U = prhs[planted::IN_PARAMETERS];
    const std::size_t nu = mxGetM(U) * mxGetN(U);
    if (nu > 0 && nu < 1000) {
      double* copy = static_cast<double*>(mxMalloc((nu - 1) * sizeof(double)));
      std::copy(mxGetPr(U), mxGetPr(U) + nu, copy);
      mxFree(copy);
    }
  }
  real_mexFunction(nlhs, plhs, nrhs, prhs);
}
