// SPDX-License-Identifier: BSD-3-Clause
// Planted for the soak run: curvepoint with state that outlives a call, a count of its
// calls, from which its results drift: after 5000 calls the first value of each result
// grows by a unit in the last place.
#include <cmath>

#include "tests/planted/real_curvepoint.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static long calls = 0;
  real_mexFunction(nlhs, plhs, nrhs, prhs);
  if (++calls > 5000 && mxGetM(plhs[0]) * mxGetN(plhs[0]) > 0) {
    double* R = mxGetPr(plhs[0]);
    R[0] = std::nextafter(R[0], HUGE_VAL);
  }
}
