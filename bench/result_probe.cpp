// SPDX-License-Identifier: BSD-3-Clause
// result_probe(rows, cols, knots): creates a rows x cols result and, when two results are
// asked for, a 1 x knots one, as curveraise creates its results, and nothing else: timed in
// the host beside a curveraise call of the same result sizes, it gives the host's own share
// of that call (the call, the results' creation and their hand-over).
#include <cstddef>

#include "mex.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 3) mexErrMsgTxt("result_probe(rows, cols, knots)\n");
  const auto size = [&](int i) { return static_cast<std::size_t>(mxGetScalar(prhs[i])); };
  plhs[0] = mxCreateDoubleMatrix(size(0), size(1), mxREAL);
  if (nlhs == 2) plhs[1] = mxCreateDoubleMatrix(1, size(2), mxREAL);
}
