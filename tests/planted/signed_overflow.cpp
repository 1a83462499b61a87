// SPDX-License-Identifier: BSD-3-Clause
// Planted for the sanitizer build: curvepoint that counts the values of its result as
// an int product of the host's counts, before any size check: signed overflow once
// the control points have 2^31 rows.
#include "tests/planted/real_curvepoint.h"

static volatile int values = 0;

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (planted::counts_pass(nlhs, nrhs)) {
    const int rows = static_cast<int>(mxGetM(prhs[planted::IN_POINTS]));
    const int columns = static_cast<int>(mxGetN(prhs[planted::IN_PARAMETERS]));
    values = rows * (columns + 1);
  }
  real_mexFunction(nlhs, plhs, nrhs, prhs);
}
