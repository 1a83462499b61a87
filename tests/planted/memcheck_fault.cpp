// SPDX-License-Identifier: BSD-3-Clause
// Planted for the memory check: curvepoint(d, P, K, U) evaluated by our worker with two
// faults whose frames lie in our sources: the knots it is given are a block never
// filled (uninitialised values in the span search) and the points go into a block one
// value short (an invalid write in the evaluation). And a third in code without debug
// information: a copy of the parameters never released (a leak). Arguments are not
// checked.
#include <cstddef>

#include "host/host.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "tests/planted/memcheck_leak.h"

extern "C" void mexFunction(int, mxArray* plhs[], int, const mxArray* prhs[]) {
  const int d = static_cast<int>(mxGetScalar(prhs[0]));
  const int dim = static_cast<int>(mxGetM(prhs[1]));
  const int nc = static_cast<int>(mxGetN(prhs[1]));
  const int nu = static_cast<int>(mxGetN(prhs[3]));
  const std::size_t nk = mxGetN(prhs[2]);
  const std::size_t values = static_cast<std::size_t>(dim) * nu;
  double* K = static_cast<double*>(mxMalloc(nk * sizeof(double)));
  double* R = static_cast<double*>(mxMalloc((values - 1) * sizeof(double)));
  const double* U = copy_of(mxGetPr(prhs[3]), nu);
  evaluate_curve(d, mxGetPr(prhs[1]), dim, nc, K, U, nu, R);
  plhs[0] = mxCreateDoubleMatrix(dim, nu, mxREAL);
  mxFree(R);
  mxFree(K);
}
