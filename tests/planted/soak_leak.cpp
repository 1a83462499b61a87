// SPDX-License-Identifier: BSD-3-Clause
// Planted for the soak run: curvepoint that takes a copy of its parameters on every call
// and never releases it (with new, which the host does not release for it as it does
// what mxMalloc gave).
#include <algorithm>

#include "tests/planted/real_curvepoint.h"

static double* volatile last = nullptr;

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (planted::counts_pass(nlhs, nrhs)) {
    const mxArray* U = prhs[planted::IN_PARAMETERS];
    const std::size_t nu = mxGetM(U) * mxGetN(U);
    double* copy = new double[nu + 1];
    std::copy(mxGetPr(U), mxGetPr(U) + nu, copy);
    last = copy;  // only the last copy stays reachable
  }
  real_mexFunction(nlhs, plhs, nrhs, prhs);
}
