// SPDX-License-Identifier: BSD-3-Clause
// alloc_probe(n, bytes): n times the allocation pattern that point evaluation makes per
// parameter (two blocks taken, then released in the same order), and nothing else. Timed
// in the host, it gives the share of curvepoint's time spent in the host allocator.
#include <cstddef>

#include "mex.h"

extern "C" void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2) mexErrMsgTxt("alloc_probe(n, bytes)\n");
  const double n = mxGetScalar(prhs[0]);
  const std::size_t bytes = static_cast<std::size_t>(mxGetScalar(prhs[1]));
  for (double i = 0; i < n; ++i) {
    void* left = mxMalloc(bytes);
    void* right = mxMalloc(bytes);
    mxFree(left);
    mxFree(right);
  }
}
