// SPDX-License-Identifier: BSD-3-Clause
// The curverefine entry through the stand-in host.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/entry_checks.h"
#include "support/fixtures.h"
#include "support/numbers.h"

using entry::Args;
using standin::Array;
using standin::Call;

namespace {

using entry::kDegree, entry::kPoints, entry::kKnots, entry::kFourth;
using numbers::kInf, numbers::kNaN;
using entry::curve_args, entry::expect_clean;

const standin::Plugin& plugin() { return entry::plugin("curverefine"); }

// The cubic of the worked examples, 2 x 5 control points and 9 knots, with new knots X.
const fixture::Curve kCubic = fixture::cubic_one_knot();
Args cubic(Array X) { return curve_args(kCubic, std::move(X)); }

// The call the rejection tables break.
Args valid() { return cubic(standin::row({0.5})); }

// Inserting 0.5 once: its expected results.
const std::vector<double> kOnceQ = {0, 0, 1, 2, 1.5, 2.5, 2.5, 2, 3, 1, 4, 0};
const std::vector<double> kOnceK = {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1};

TEST(CurverefineEntry, CountChecksComeFirstAndReadNothing) {
  const Args a = valid();
  entry::expect_count_checks(plugin(), a.all(),
      {{3, 1, "Four inputs required\n"}, {5, 0, "Four inputs required\n"},
       {5, 3, "Four inputs required\n"}, {0, 2, "Four inputs required\n"},
       {4, 3, "Maximum of two outputs required\n"}});
}

// P's view is released before Q's.
TEST(CurverefineEntry, KnotResultGoesToSlotOneOnlyWhenRequested) {
  entry::expect_knots_only_when_requested(
      plugin(), cubic(standin::row({0.5, 0.5, 0.5})),
      {2, 8, {0, 0, 1, 2, 1.5, 2.5, 2, 2.25, 2, 2.25, 2.5, 2, 3, 1, 4, 0},
       {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}},
      entry::FirstReleased::PointsView);
}

TEST(CurverefineEntry, ResultsAreSizedFromTheArguments) {
  struct Case {
    const char* what;
    Args args;
    size_t cols;
    std::vector<double> Q, K;
  };
  Case cases[] = {
      {"degree 2.9 taken as 2",
       curve_args(fixture::arc(), standin::row({0.5})).with(kDegree, standin::scalar(2.9)),
       4, {0, 0, 0.5, 1, 1.5, 1, 2, 0}, {0, 0, 0, 0.5, 1, 1, 1}},
      {"degree -0.5 taken as 0",
       curve_args(fixture::two_steps(), standin::row({0.25})).with(kDegree, standin::scalar(-0.5)),
       3, {1, 1, 2}, {0, 0.25, 0.5, 1}},
      // nx is the column count: a column inserts its first value only, and the rest of
      // it is never read (the NaN below passes).
      {"new knots as a column", cubic(standin::column({0.5, kNaN, 7})), 6, kOnceQ, kOnceK},
      {"no new knots", cubic(standin::matrix(0, 0, {})), 5, kCubic.P, kCubic.K},
      {"an empty row of new knots", cubic(standin::matrix(1, 0, {})), 5, kCubic.P, kCubic.K},
      {"0 x 3 new knots", cubic(standin::matrix(0, 3, {})), 5, kCubic.P, kCubic.K},
      {"no coordinates", curve_args(fixture::without_coordinates(kCubic), standin::row({0.25, 1})),
       7, {}, {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Call call = plugin().call(2, c.args.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    const size_t dim = standin::rows(c.args[kPoints]);
    entry::expect_result(call.slots[0].get(), dim, c.cols, c.Q);
    entry::expect_result(call.slots[1].get(), 1, c.K.size(), c.K);
  }
}

// Only the columns count: the results of the row of the values used, and for several rows
// the warning curverefine:column.
TEST(CurverefineEntry, NewKnotsOfSeveralRowsGiveTheirColumnsWithAWarning) {
  struct Case {
    const char* what;
    Array X;
    std::vector<double> used;
    const char* warning;  // "" for none
  };
  Case cases[] = {
      {"a 3x1 column", standin::column({0.5, kNaN, 7}), {0.5},
       "new knots are a 3x1 column: only the first value is inserted; pass a row, X(:).', for "
       "all of them"},
      {"a 2x2 matrix", standin::matrix(2, 2, {0.25, 0.5, -3, 9}), {0.25, 0.5},
       "new knots are a 2x2 matrix: only the first 2 values, X(1:2), are inserted; pass a row, "
       "X(:).', for all of them"},
      {"a row", standin::row({0.25, 0.5}), {0.25, 0.5}, ""},
      {"3 x 0: no value", standin::matrix(3, 0, {}), {}, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    entry::expect_row_warning(plugin(), 2, cubic(std::move(c.X)), cubic(standin::row(c.used)),
                              "curverefine:column", c.warning);
  }
}

TEST(CurverefineEntry, RejectsEveryOtherClassInEveryArgument) {
  entry::expect_rejections(plugin(), 2, entry::wrong_class_rejections("curverefine", valid));
}

TEST(CurverefineEntry, RejectsScalarsOfAnotherShapeOrOutOfRange) {
  entry::expect_rejections(plugin(), 2, entry::scalar_rejections("curverefine", valid));
}

// One row per kind of input outside the preconditions; the class and scalar rows are
// generated above.
TEST(CurverefineEntry, RejectsInputOutsideThePreconditionsBeforeAllocating) {
  // Sizes near the int limit, on arrays that hold no data: the checks read none.
  auto huge = [](size_t nc, size_t nx) {
    return Args{standin::scalar(2), standin::oversized(2, nc), standin::oversized(1, nc + 3),
                standin::oversized(1, nx)};
  };
  const size_t half = size_t{1} << 30;
  const entry::Rejection cases[] = {
      {"negative degree", valid().with(kDegree, standin::scalar(-1)), "curverefine:degree",
       "degree must be at least 0, got -1"},
      {"degree too high", valid().with(kDegree, standin::scalar(5)), "curverefine:degree",
       "degree 5 needs at least 6 control points, got 5"},
      {"no control points", valid().with(kPoints, standin::matrix(2, 0, {})),
       "curverefine:degree", "degree 3 needs at least 4 control points, got 0"},
      {"knots as a column", valid().with(kKnots, standin::column(kCubic.K)), "curverefine:knots",
       "knot vector must be a single row, got a 9x1 matrix"},
      {"knots of three rows", valid().with(kKnots, standin::matrix(3, 3, kCubic.K)),
       "curverefine:knots", "knot vector must be a single row, got a 3x3 matrix"},
      {"too few knots", valid().with_row(kKnots, {0, 0, 0, 0, 1, 1, 1, 1}), "curverefine:knots",
       "knot vector needs exactly 9 values for 5 control points of degree 3, got 8"},
      {"too many knots", valid().with_row(kKnots, {0, 0, 0, 0, 0.5, 1, 1, 1, 1, 2}),
       "curverefine:knots",
       "knot vector needs exactly 9 values for 5 control points of degree 3, got 10"},
      {"NaN knot", valid().with_row(kKnots, {0, 0, 0, 0, kNaN, 1, 1, 1, 1}), "curverefine:knots",
       "knot vector must be finite, but knot 5 is NaN"},
      {"infinite knot", valid().with_row(kKnots, {-kInf, 0, 0, 0, 0.5, 1, 1, 1, 1}),
       "curverefine:knots", "knot vector must be finite, but knot 1 is -Inf"},
      {"decreasing knots", valid().with_row(kKnots, {0, 0, 0, 0, 0.5, 1, 1, 1, 0.9}),
       "curverefine:knots",
       "knot vector must be non-decreasing, but knot 9 (0.9) is less than knot 8 (1)"},
      {"knot range beyond the largest double",
       valid().with(kKnots, entry::scaled_knots(fixture::symmetric(kCubic), 1e308)),
       "curverefine:knots",
       "knot range exceeds the largest double (1.7976931348623157e+308): knot 9 (1e+308) "
       "minus knot 1 (-1e+308) overflows; scale the knots down"},
      {"points as rows", valid().with(kPoints, entry::points_as_rows(kCubic)), "curverefine:degree",
       "degree 3 needs at least 4 control points, got 2; P is 5x2, one column per control "
       "point: if its rows are the points, pass P.'"},
      {"NaN new knot", valid().with_row(kFourth, {0.25, kNaN}), "curverefine:newknots",
       "new knots must not be NaN, but new knot 2 is NaN"},
      {"a column of new knots, the first NaN: no warning",
       valid().with(kFourth, standin::column({kNaN, 0.5})), "curverefine:newknots",
       "new knots must not be NaN, but new knot 1 is NaN"},
      {"new knots out of order", valid().with_row(kFourth, {0.5, 0.75, 0.25}),
       "curverefine:newknots",
       "new knots must be non-decreasing, but new knot 3 (0.25) is less than new knot 2 (0.75)"},
      {"new knot below the range", valid().with_row(kFourth, {-0.125, 0.5}), "curverefine:newknots",
       "new knots must lie within the parameter range [0, 1], but new knot 1 is -0.125"},
      {"new knot above the range", valid().with_row(kFourth, {0.5, 1.5}), "curverefine:newknots",
       "new knots must lie within the parameter range [0, 1], but new knot 2 is 1.5"},
      {"infinite new knot", valid().with_row(kFourth, {kInf}), "curverefine:newknots",
       "new knots must lie within the parameter range [0, 1], but new knot 1 is Inf"},
      {"new knots of three dimensions", valid().with(kFourth, standin::array_of({1, 1, 2})),
       "curverefine:size", "new knots must have two dimensions, got a 1x1x2 array"},
      {"rows beyond int", valid().with(kFourth, standin::oversized(size_t{INT_MAX} + 1, 1)),
       "curverefine:size", "too many rows in new knots (2147483648; at most 2147483647)"},
      {"result control points beyond int", huge(half, half), "curverefine:size",
       "too many columns in the result control points (2147483648; at most 2147483647)"},
      {"result knots beyond int", huge(half, half - 1), "curverefine:size",
       "too many columns in the result knot vector (2147483650; at most 2147483647)"},
  };
  entry::expect_rejections(plugin(), 2, cases);
}

}  // namespace
