// SPDX-License-Identifier: BSD-3-Clause
// [Q, Kh] = curveraise(d, P, K, t): the same B-spline curve with its degree raised by t.
#include <cstddef>

#include "host/arguments.h"
#include "host/host.h"
#include "kernel/checks.h"
#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/curveraise_checks.h"
#include "plugins/curveraise/raise_degree.h"

namespace {
enum { IN_DEGREE, IN_POINTS, IN_KNOTS, IN_INCREMENT, IN_COUNT };
enum { OUT_POINTS, OUT_KNOTS, OUT_COUNT };
const char* const kName = "curveraise";
}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != IN_COUNT) mexErrMsgTxt("Four inputs required\n");
  if (nlhs > OUT_COUNT) mexErrMsgTxt("Maximum of two outputs required\n");
  const int d = read_int_scalar(kName, prhs[IN_DEGREE], "degree", Kind::Degree);
  const HostMatrix P = read_matrix(kName, prhs[IN_POINTS], "control points");
  const HostMatrix K = read_matrix(kName, prhs[IN_KNOTS], "knot vector");
  const int t = read_int_scalar(kName, prhs[IN_INCREMENT], "increment", Kind::Increment);
  const Hint hint = rows_as_points(P, K, d, 1, KnotCount::AtLeast);
  check_not_degree_zero(kName, d);
  check_degree(kName, d, 1, P.cols, hint.text);
  check_raised_degree(kName, d, t, kLogFactorialTable);
  check_knot_shape(kName, K, KnotShape::Row);
  check_raise_room(kName, P, K, d, t);
  check_knots(kName, K, P.cols, d, KnotCount::AtLeast, hint.text);
  check_parameter_range(kName, K, P.cols, d, hint.text);
  check_clamped(kName, K, P.cols, d, clamped_hint(K, P.rows, d, hint));
  const EmptyEnds ends = empty_end_points(K, P.cols, d);
  check_interior_multiplicity(kName, K, d + 1 + ends.first, P.cols - 1 - ends.last, d);
  // The curve without its empty end points: those the worker sees.
  const int nc = P.cols - ends.first - ends.last;
  const double* P0 = P.data + static_cast<std::size_t>(P.rows) * ends.first;
  const double* K0 = K.data + ends.first;
  // The result sizes follow from the knots alone, so the results are made first and the
  // worker writes into them. The host hands max(nlhs, 1) slots: the knots, which the worker
  // reads back as it goes, become a result only when asked for, else a block of their size.
  const int nh = raised_last(d, nc, K0, t);
  const int knot_count = nh + d + t + 2;
  plhs[OUT_POINTS] = mxCreateDoubleMatrix(P.rows, nh + 1, mxREAL);
  const bool with_knots = nlhs == OUT_COUNT;
  if (with_knots) plhs[OUT_KNOTS] = mxCreateDoubleMatrix(K.rows, knot_count, mxREAL);
  double* Kh = with_knots ? mxGetPr(plhs[OUT_KNOTS])
                          : static_cast<double*>(mxMalloc(knot_count * sizeof(double)));
  int written = 0;
  raise_degree(d, P0, P.rows, nc, K0, K.cols - ends.first - ends.last, t, &written,
               mxGetPr(plhs[OUT_POINTS]), Kh);
  CURVE_CHECK(written == nh);
  if (!with_knots) mxFree(Kh);
}
