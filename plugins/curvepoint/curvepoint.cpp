// SPDX-License-Identifier: BSD-3-Clause
// R = curvepoint(d, P, K, U): the points of a B-spline curve at a row of parameters.
#include "host/arguments.h"
#include "host/host.h"
#include "plugins/curvepoint/curvepoint_checks.h"
#include "plugins/curvepoint/evaluate_curve.h"

namespace {
enum { IN_DEGREE, IN_POINTS, IN_KNOTS, IN_PARAMETERS, IN_COUNT };
enum { OUT_POINTS };
const char* const kName = "curvepoint";
}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != IN_COUNT) mexErrMsgTxt("Four inputs required\n");
  if (nlhs > 1) mexErrMsgTxt("One output required\n");
  const int d = read_int_scalar(prhs[IN_DEGREE], kName, "degree");
  const HostMatrix P = read_matrix(prhs[IN_POINTS], kName, "control points");
  const HostMatrix K = read_matrix(prhs[IN_KNOTS], kName, "knot vector");
  const HostMatrix U = read_matrix(prhs[IN_PARAMETERS], kName, "parameters");
  check_degree(kName, d, 0, P.cols);
  check_knot_list(kName, K);
  check_knots(kName, K, P.cols, d);
  const int nu = row_length(U);
  // Slot 0 exists even when no result is requested.
  plhs[OUT_POINTS] = mxCreateDoubleMatrix(P.rows, nu, mxREAL);
  evaluate_curve(d, P.data, P.rows, P.cols, K.data, U.data, nu, mxGetPr(plhs[OUT_POINTS]));
}
