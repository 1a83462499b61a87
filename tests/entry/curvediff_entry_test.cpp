// SPDX-License-Identifier: BSD-3-Clause
// The curvediff entry through the stand-in host.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/entry_checks.h"
#include "support/fixtures.h"
#include "support/numbers.h"

using entry::Args;
using standin::Call;

namespace {

using entry::kDegree, entry::kPoints, entry::kKnots;
using numbers::kInf, numbers::kNaN;
using entry::curve_args, entry::expect_clean;

const standin::Plugin& plugin() { return entry::plugin("curvediff"); }

// The call of the worked example, which the rejection tables break.
Args valid() { return curve_args(fixture::arc()); }

TEST(CurvediffEntry, CountChecksComeFirstAndReadNothing) {
  const Args a = valid();
  entry::expect_count_checks(plugin(), a.all(),
      {{2, 1, "Three inputs required\n"}, {4, 0, "Three inputs required\n"},
       {4, 3, "Three inputs required\n"}, {0, 2, "Three inputs required\n"},
       {3, 3, "Two output required maximum\n"}});
}

// Q's view is released before P's.
TEST(CurvediffEntry, KnotResultGoesToSlotOneOnlyWhenRequested) {
  entry::expect_knots_only_when_requested(plugin(), valid(), {2, 2, {2, 4, 2, -4}, {0, 0, 1, 1}},
                                          entry::FirstReleased::ResultView);
}

TEST(CurvediffEntry, ResultsAreSizedFromTheArguments) {
  struct Case {
    const char* what;
    Args args;
    size_t rows, cols, knots;
    std::vector<double> Q, K;
  };
  Case cases[] = {
      {"degree 2.9 taken as 2", valid().with(kDegree, standin::scalar(2.9)), 2, 2, 4,
        {2, 4, 2, -4}, {0, 0, 1, 1}},
      // Fewer control points than the degree needs, with its nc + d + 1 knots: as given.
      {"degree 3 with 3 control points", curve_args({3, 1, 3, {0, 1, 3},
        {0, 0, 0, 1, 2, 3, 3}}), 1, 2, 5, {1.5, 2}, {0, 0, 1, 2, 3}},
      // Knot 0.5 of multiplicity d + 1: the documented +-Inf and NaN of a zero-length span.
      {"zero-length span", curve_args(fixture::double_knot_line()), 2, 3, 4,
        {4, 2, kNaN, kInf, 6, 0}, {0, 0.5, 0.5, 1}},
      {"no coordinates", curve_args(fixture::without_coordinates(fixture::arc())), 0, 2, 4, {},
        {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Call call = plugin().call(2, c.args.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    entry::expect_result(call.slots[0].get(), c.rows, c.cols, c.Q);
    entry::expect_result(call.slots[1].get(), 1, c.knots, c.K);
  }
}

TEST(CurvediffEntry, RejectsEveryOtherClassInEveryArgument) {
  entry::expect_rejections(plugin(), 2, entry::wrong_class_rejections("curvediff", valid));
}

TEST(CurvediffEntry, RejectsScalarsOfAnotherShapeOrOutOfRange) {
  entry::expect_rejections(plugin(), 2, entry::scalar_rejections("curvediff", valid));
}

// One row per kind of input outside the preconditions; the class and scalar rows are
// generated above.
TEST(CurvediffEntry, RejectsInputOutsideThePreconditionsBeforeAllocating) {
  const entry::Rejection cases[] = {
      {"degree 0", valid().with(kDegree, standin::scalar(0)), "curvediff:degree",
       "degree must be at least 1, got 0; a curve of degree 0 is constant between its knots, "
       "so its derivative there is 0"},
      {"degree -0.5 taken as 0", valid().with(kDegree, standin::scalar(-0.5)), "curvediff:degree",
       "degree must be at least 1, got 0; a curve of degree 0 is constant between its knots, "
       "so its derivative there is 0"},
      {"degree -1", valid().with(kDegree, standin::scalar(-1)), "curvediff:degree",
       "degree must be at least 1, got -1"},
      {"one control point", valid().with(kPoints, standin::matrix(2, 1, {1, 2})), "curvediff:size",
       "the derivative needs at least 2 control points, got 1"},
      {"no control points", valid().with(kPoints, standin::matrix(2, 0, {})), "curvediff:size",
       "the derivative needs at least 2 control points, got 0"},
      {"knots as a column", valid().with(kKnots, standin::column(fixture::arc().K)),
       "curvediff:knots", "knot vector must be a single row, got a 6x1 matrix"},
      {"knots of two rows", valid().with(kKnots, standin::matrix(2, 3, fixture::arc().K)),
       "curvediff:knots", "knot vector must be a single row, got a 2x3 matrix"},
      {"too few knots", valid().with_row(kKnots, {0, 0, 1, 1}), "curvediff:knots",
       "knot vector needs exactly 6 values for 3 control points of degree 2, got 4"},
      {"knots for another degree", valid().with(kDegree, standin::scalar(1)), "curvediff:knots",
       "knot vector needs exactly 5 values for 3 control points of degree 1, got 6"},
      {"extra knots", valid().with_row(kKnots, {0, 0, 0, 1, 1, 1, 2}), "curvediff:knots",
       "knot vector needs exactly 6 values for 3 control points of degree 2, got 7"},
      {"transposed control points",
       valid().with(kPoints, standin::matrix(3, 2, {0, 1, 2, 0, 2, 0})), "curvediff:knots",
       "knot vector needs exactly 5 values for 2 control points of degree 2, got 6; P is 3x2, "
       "one column per control point: if its rows are the points, pass P.'"},
      {"points of one coordinate as a column",
       valid().with(kPoints, standin::column({0, 1, 2})), "curvediff:size",
       "the derivative needs at least 2 control points, got 1; P is 3x1, one column per "
       "control point: if its rows are the points, pass P.'"},
      {"a transpose that would not fit the knots either",
       valid().with(kPoints, standin::matrix(4, 2, std::vector<double>(8, 1.0))), "curvediff:knots",
       "knot vector needs exactly 5 values for 2 control points of degree 2, got 6"},
      {"knot range beyond the largest double",
       valid().with(kKnots, entry::scaled_knots(fixture::symmetric(fixture::arc()), 1e308)),
       "curvediff:knots",
       "knot range exceeds the largest double (1.7976931348623157e+308): knot 6 (1e+308) "
       "minus knot 1 (-1e+308) overflows; scale the knots down"},
      {"NaN first knot", valid().with_row(kKnots, {kNaN, 0, 0, 1, 1, 1}), "curvediff:knots",
       "knot vector must be finite, but knot 1 is NaN"},
      {"NaN knot", valid().with_row(kKnots, {0, 0, 0, kNaN, 1, 1}), "curvediff:knots",
       "knot vector must be finite, but knot 4 is NaN"},
      {"infinite last knot", valid().with_row(kKnots, {0, 0, 0, 1, 1, kInf}),
       "curvediff:knots", "knot vector must be finite, but knot 6 is Inf"},
      {"points of three dimensions", valid().with(kPoints, standin::array_of({2, 3, 1, 2})),
       "curvediff:size", "control points must have two dimensions, got a 2x3x1x2 array"},
      {"decreasing knots", valid().with_row(kKnots, {0, 0, 1, 0.5, 1, 1}),
       "curvediff:knots",
       "knot vector must be non-decreasing, but knot 4 (0.5) is less than knot 3 (1)"},
      {"rows beyond int", valid().with(kPoints, standin::oversized(size_t{INT_MAX} + 1, 3)),
       "curvediff:size", "too many rows in control points (2147483648; at most 2147483647)"},
      {"columns beyond int", valid().with(kKnots, standin::oversized(1, size_t{1} << 32)),
       "curvediff:size", "too many columns in knot vector (4294967296; at most 2147483647)"},
  };
  entry::expect_rejections(plugin(), 2, cases);
}

}  // namespace
