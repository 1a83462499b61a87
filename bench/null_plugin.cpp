// SPDX-License-Identifier: BSD-3-Clause
// null_plugin(...): takes any arguments and returns at once. A loop of calls to it costs
// what Octave (or MATLAB) spends on a plug-in call alone, the floor under the per-call
// figure of curvepoint.
#include "mex.h"

extern "C" void mexFunction(int, mxArray*[], int, const mxArray*[]) {}
