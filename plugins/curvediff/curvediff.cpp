// SPDX-License-Identifier: BSD-3-Clause
// [Q, K'] = curvediff(d, P, K): the derivative of a B-spline curve as a B-spline curve.
#include "host/arguments.h"
#include "host/host.h"
#include "plugins/curvediff/derivative_curve.h"

namespace {
enum { IN_DEGREE, IN_POINTS, IN_KNOTS, IN_COUNT };
enum { OUT_POINTS, OUT_KNOTS, OUT_COUNT };
const char* const kName = "curvediff";

// d >= 1. A curve of degree 0 is constant between its knots; the message says what its
// derivative is there, since curvediff of a degree-1 curve gives one.
void check_degree_above_zero(const char* fn, int d) {
  if (d == 0)
    report(fn, Kind::Degree, "degree must be at least 1, got 0; a curve of degree 0 is "
           "constant between its knots, so its derivative there is 0");
  check_degree_at_least(fn, d, 1);
}

// At least 2 control points, the fewest that have a derivative curve.
void check_point_count(const char* fn, const HostMatrix& P, const char* hint) {
  if (P.cols < 2)
    report(fn, Kind::Size, "the derivative needs at least 2 control points, got %d%s", P.cols,
           hint);
}
}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != IN_COUNT) mexErrMsgTxt("Three inputs required\n");
  if (nlhs > OUT_COUNT) mexErrMsgTxt("Two output required maximum\n");
  const int d = read_int_scalar(kName, prhs[IN_DEGREE], "degree", Kind::Degree);
  const HostMatrix P = read_matrix(kName, prhs[IN_POINTS], "control points");
  const HostMatrix K = read_matrix(kName, prhs[IN_KNOTS], "knot vector");
  check_degree_above_zero(kName, d);
  const Hint hint = rows_as_points(P, K, d, 2, KnotCount::Exactly);
  check_point_count(kName, P, hint.text);
  check_knot_shape(kName, K, KnotShape::Row);
  // Exactly nc + d + 1 knots: a transposed control-point matrix cannot pass for a curve.
  check_knots(kName, K, P.cols, d, KnotCount::Exactly, hint.text);
  // The host hands max(nlhs, 1) slots: slot 0 always exists, slot 1 only when two results
  // are requested. Otherwise the knot result is still filled, then released.
  plhs[OUT_POINTS] = mxCreateDoubleMatrix(P.rows, P.cols - 1, mxREAL);
  mxArray* knots = mxCreateDoubleMatrix(K.rows, K.cols - 2, mxREAL);
  if (nlhs == OUT_COUNT) plhs[OUT_KNOTS] = knots;
  derivative_curve(d, P.data, P.rows, P.cols, K.data, K.cols, mxGetPr(plhs[OUT_POINTS]),
                   mxGetPr(knots));
  if (nlhs < OUT_COUNT) mxDestroyArray(knots);
}
