// SPDX-License-Identifier: BSD-3-Clause
// R = curvepoint(d, P, K, U): the points of a B-spline curve at a row of parameters.
#include "host/arguments.h"
#include "host/host.h"
#include "plugins/curvepoint/evaluate_curve.h"

namespace {
enum { IN_DEGREE, IN_POINTS, IN_KNOTS, IN_PARAMETERS, IN_COUNT };
enum { OUT_POINTS };
const char* const kName = "curvepoint";
}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != IN_COUNT) mexErrMsgTxt("Four inputs required\n");
  if (nlhs > 1) mexErrMsgTxt("One output required\n");
  const int d = read_int_scalar(kName, prhs[IN_DEGREE], "degree", Kind::Degree);
  const HostMatrix P = read_matrix(kName, prhs[IN_POINTS], "control points");
  const HostMatrix K = read_matrix(kName, prhs[IN_KNOTS], "knot vector");
  const HostMatrix U = read_matrix(kName, prhs[IN_PARAMETERS], "parameters");
  const Hint hint = rows_as_points(P, K, d, 1, KnotCount::AtLeast);
  check_degree(kName, d, 0, P.cols, hint.text);
  check_knot_shape(kName, K, KnotShape::List);
  check_knots(kName, K, P.cols, d, KnotCount::AtLeast, hint.text);
  check_parameter_range(kName, K, P.cols, d, hint.text);
  // Knots beyond nc + d + 1 are never read, so more of them are a mistake: P with its
  // points as rows, or a degree too low.
  warn_of_extra_knots(kName, K, P.cols, d, rows_as_points(P, K, d, 1, KnotCount::Exactly).text);
  warn_unless_row(kName, U, "parameters", "U", "evaluated");
  const int nu = row_length(U);
  // Slot 0 exists even when no result is requested.
  plhs[OUT_POINTS] = mxCreateDoubleMatrix(P.rows, nu, mxREAL);
  evaluate_curve(d, P.data, P.rows, P.cols, K.data, U.data, nu, mxGetPr(plhs[OUT_POINTS]));
}
