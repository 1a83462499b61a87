// SPDX-License-Identifier: BSD-3-Clause
// [Q, K'] = curverefine(d, P, K, X): the same B-spline curve with new knots X inserted.
#include <cstdint>

#include "host/arguments.h"
#include "host/host.h"
#include "plugins/curverefine/curverefine_checks.h"
#include "plugins/curverefine/refine_knots.h"

namespace {
enum { IN_DEGREE, IN_POINTS, IN_KNOTS, IN_NEW_KNOTS, IN_COUNT };
enum { OUT_POINTS, OUT_KNOTS, OUT_COUNT };
const char* const kName = "curverefine";
}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != IN_COUNT) mexErrMsgTxt("Four inputs required\n");
  if (nlhs > OUT_COUNT) mexErrMsgTxt("Maximum of two outputs required\n");
  const int d = read_int_scalar(kName, prhs[IN_DEGREE], "degree", Kind::Degree);
  const HostMatrix P = read_matrix(kName, prhs[IN_POINTS], "control points");
  const HostMatrix K = read_matrix(kName, prhs[IN_KNOTS], "knot vector");
  const HostMatrix X = read_matrix(kName, prhs[IN_NEW_KNOTS], "new knots");
  const Hint hint = rows_as_points(P, K, d, 1, KnotCount::Exactly);
  check_degree(kName, d, 0, P.cols, hint.text);
  check_knot_shape(kName, K, KnotShape::Row);
  // Only the columns count: a column of new knots inserts its first value.
  const int nx = row_length(X);
  const int point_cols =
      checked_int(kName, std::int64_t{P.cols} + nx, "columns in the result control points");
  const int knot_cols =
      checked_int(kName, std::int64_t{K.cols} + nx, "columns in the result knot vector");
  check_knots(kName, K, P.cols, d, KnotCount::Exactly, hint.text);
  check_new_knots(kName, X, nx, K, d, P.cols);
  warn_unless_row(kName, X, "new knots", "X", "inserted");
  // The host hands max(nlhs, 1) slots: slot 0 always exists, slot 1 only when two results
  // are requested. Otherwise the knot result is still filled, then released.
  plhs[OUT_POINTS] = mxCreateDoubleMatrix(P.rows, point_cols, mxREAL);
  mxArray* knots = mxCreateDoubleMatrix(K.rows, knot_cols, mxREAL);
  if (nlhs == OUT_COUNT) plhs[OUT_KNOTS] = knots;
  refine_knots(d, P.data, P.rows, P.cols, K.data, K.cols, X.data, nx, mxGetPr(plhs[OUT_POINTS]),
               mxGetPr(knots));
  if (nlhs < OUT_COUNT) mxDestroyArray(knots);
}
