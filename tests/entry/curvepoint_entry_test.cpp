// SPDX-License-Identifier: BSD-3-Clause
// The curvepoint entry through the stand-in host.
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
using standin::Call;
using standin::Service;

namespace {

using entry::kDegree, entry::kPoints, entry::kKnots, entry::kFourth;
using numbers::kInf, numbers::kNaN;
using entry::curve_args, entry::expect_clean;

const standin::Plugin& plugin() { return entry::plugin("curvepoint"); }

Args quadratic_at(const std::vector<double>& U) {
  return curve_args(fixture::quadratic(), standin::row(U));
}

// The call the rejection tables break.
Args valid() { return quadratic_at({0.5}); }

TEST(CurvepointEntry, CountChecksComeFirstAndReadNothing) {
  const Args a = valid();
  entry::expect_count_checks(plugin(), a.all(),
      {{3, 1, "Four inputs required\n"}, {5, 0, "Four inputs required\n"},
       {5, 2, "Four inputs required\n"}, {0, 1, "Four inputs required\n"},
       {4, 2, "One output required\n"}, {4, 3, "One output required\n"}});
}

TEST(CurvepointEntry, WorkedExampleFillsSlotZeroWhateverTheCount) {
  const Args a = quadratic_at({0, 0.5, 1, 3});
  for (int nlhs : {0, 1}) {
    const Call call = plugin().call(nlhs, a.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    ASSERT_EQ(call.slots.size(), 1u);
    const mxArray* R = call.slots[0].get();
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(standin::rows(R), 2u);
    EXPECT_EQ(standin::cols(R), 4u);
    EXPECT_EQ(standin::values(R), (std::vector<double>{0, 0, 1, 1.625, 2, 2.5, 5, 0}));
  }
}

// The view over P, the view over R and N, then two arrays per parameter, each released
// once; the result is created before the first allocation.
TEST(CurvepointEntry, AllocatesThreePlusTwoPerParameterAndReleasesEach) {
  const Args a = quadratic_at({0.1, 0.9, 1.7, 2.2, 3});
  const Call call = plugin().call(1, a.all());
  ASSERT_FALSE(call.failed);
  expect_clean(call);
  EXPECT_EQ(call.count(Service::Malloc), 3u + 2 * 5);
  EXPECT_EQ(call.count(Service::Free), 3u + 2 * 5);
  size_t created = 0, first_malloc = 0;
  for (size_t i = 0; i < call.events.size(); ++i) {
    if (call.events[i].service == Service::CreateDoubleMatrix) created = i;
    if (call.events[i].service == Service::Malloc && !first_malloc) first_malloc = i;
  }
  EXPECT_LT(created, first_malloc);
}

TEST(CurvepointEntry, ResultsAreSizedFromTheArguments) {
  struct Case {
    const char* what;
    Args args;
    size_t rows, cols;
    std::vector<double> values;  // empty: not checked
  };
  const fixture::Curve q = fixture::quadratic();
  Case cases[] = {
      {"3 x 5 points at 7 parameters", curve_args({2, 3, 5, std::vector<double>(15, 1.0), q.K},
        standin::row({0, 0.5, 1, 1.5, 2, 2.5, 3})), 3, 7, std::vector<double>(21, 1.0)},
      {"parameters as a column: the point at the first",
        curve_args(q, standin::column({0.5, 1, 3})), 2, 1, {1, 1.625}},
      {"knots as a column", valid().with(kKnots, standin::column(q.K)), 2, 1, {1, 1.625}},
      {"degree 2.9 taken as 2", valid().with(kDegree, standin::scalar(2.9)), 2, 1, {1, 1.625}},
      {"degree -0.5 taken as 0", curve_args({0, 1, 2, {4, 6}, {0, 1, 2}}, standin::row({1.5}))
        .with(kDegree, standin::scalar(-0.5)), 1, 1, {6}},
      {"no parameters", quadratic_at({}), 2, 0, {}},
      {"0 x 3 parameters", curve_args(q, standin::matrix(0, 3, {})), 2, 0, {}},
      {"no coordinates", curve_args(fixture::without_coordinates(q), standin::row({0.5, 1})),
        0, 2, {}},
      {"outside the range", quadratic_at({-kInf, kInf}), 2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Call call = plugin().call(1, c.args.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    const mxArray* R = call.slots[0].get();
    EXPECT_EQ(standin::rows(R), c.rows);
    EXPECT_EQ(standin::cols(R), c.cols);
    if (!c.values.empty()) {
      EXPECT_EQ(standin::values(R), c.values);
    }
    entry::expect_written(R);
  }
}

// Only the columns count: the results of the row of the values used, and for several rows
// the warning curvepoint:column.
TEST(CurvepointEntry, ParametersOfSeveralRowsGiveTheirColumnsWithAWarning) {
  const fixture::Curve q = fixture::quadratic();
  struct Case {
    const char* what;
    standin::Array U;
    std::vector<double> used;
    const char* warning;  // "" for none
  };
  Case cases[] = {
      {"a 3x1 column", standin::column({0.5, 1, 3}), {0.5},
       "parameters are a 3x1 column: only the first value is evaluated; pass a row, U(:).', "
       "for all of them"},
      {"a 2x3 matrix", standin::matrix(2, 3, {0.5, 1, 3, 0, 2, 2.5}), {0.5, 1, 3},
       "parameters are a 2x3 matrix: only the first 3 values, U(1:3), are evaluated; pass a "
       "row, U(:).', for all of them"},
      {"a row", standin::row({0.5, 1}), {0.5, 1}, ""},
      {"3 x 0: no value", standin::matrix(3, 0, {}), {}, ""},
      {"0 x 3: no value", standin::matrix(0, 3, {}), {}, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    entry::expect_row_warning(plugin(), 1, curve_args(q, std::move(c.U)), quadratic_at(c.used),
                              "curvepoint:column", c.warning);
  }
}

// Knots beyond the nc + d + 1 the curve uses are not read: the results of the knots it
// uses, with the warning curvepoint:extraknots, which says how many it uses and, where P.'
// would fit the knots exactly, to pass it.
TEST(CurvepointEntry, KnotsBeyondThoseUsedGiveTheirResultsWithAWarning) {
  const fixture::Curve q = fixture::quadratic();
  std::vector<double> longer = q.K;
  longer.insert(longer.end(), {7, 8});
  // 8 points in 3 coordinates given as rows: P.' fits 11 knots at degree 2.
  std::vector<double> rows(24);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<double>(i % 7) / 4;
  const std::vector<double> eleven = {0, 0, 0, 0.2, 0.4, 0.5, 0.6, 0.8, 1, 1, 1};
  struct Case {
    const char* what;
    Args given, used;
    const char* warning;  // "" for none
  };
  Case cases[] = {
      {"two knots more", valid().with_row(kKnots, longer), valid(),
       "knot vector has 10 values, but 5 control points of degree 2 use only the first 8, "
       "K(1:8)"},
      {"two knots more, as a column", valid().with(kKnots, standin::column(longer)), valid(),
       "knot vector has 10 values, but 5 control points of degree 2 use only the first 8, "
       "K(1:8)"},
      {"points as rows: P.' fits the knots",
       curve_args({2, 8, 3, rows, eleven}, standin::row({0, 0.5, 1})),
       curve_args({2, 8, 3, rows, {0, 0, 0, 0.2, 0.4, 0.5}}, standin::row({0, 0.5, 1})),
       "knot vector has 11 values, but 3 control points of degree 2 use only the first 6, "
       "K(1:6); P is 8x3, one column per control point: if its rows are the points, pass P.'"},
      {"points as rows, one knot too many for P.' too: no hint",
       curve_args({2, 8, 3, rows, {0, 0, 0, 0.2, 0.4, 0.5, 0.6, 0.8, 1, 1, 1, 1}},
                  standin::row({0, 0.5, 1})),
       curve_args({2, 8, 3, rows, {0, 0, 0, 0.2, 0.4, 0.5}}, standin::row({0, 0.5, 1})),
       "knot vector has 12 values, but 3 control points of degree 2 use only the first 6, "
       "K(1:6)"},
      {"exactly the knots used", valid(), valid(), ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    entry::expect_row_warning(plugin(), 1, c.given, c.used, "curvepoint:extraknots", c.warning);
  }
}

TEST(CurvepointEntry, RejectsEveryOtherClassInEveryArgument) {
  entry::expect_rejections(plugin(), 1, entry::wrong_class_rejections("curvepoint", valid));
}

TEST(CurvepointEntry, RejectsScalarsOfAnotherShapeOrOutOfRange) {
  entry::expect_rejections(plugin(), 1, entry::scalar_rejections("curvepoint", valid));
}

// One row per kind of input outside the preconditions; the class and scalar rows are
// generated above.
TEST(CurvepointEntry, RejectsInputOutsideThePreconditionsBeforeAllocating) {
  const entry::Rejection cases[] = {
      {"negative degree", valid().with(kDegree, standin::scalar(-1)), "curvepoint:degree",
       "degree must be at least 0, got -1"},
      {"degree too high", valid().with(kDegree, standin::scalar(5)), "curvepoint:degree",
       "degree 5 needs at least 6 control points, got 5"},
      {"no control points", valid().with(kPoints, standin::matrix(2, 0, {})), "curvepoint:degree",
       "degree 2 needs at least 3 control points, got 0"},
      {"too few knots", valid().with_row(kKnots, {0, 0, 0, 1, 3, 3}), "curvepoint:knots",
       "knot vector needs at least 8 values for 5 control points of degree 2, got 6"},
      {"NaN knot", valid().with_row(kKnots, {0, 0, 0, kNaN, 2, 3, 3, 3}),
       "curvepoint:knots", "knot vector must be finite, but knot 4 is NaN"},
      {"infinite knot", valid().with_row(kKnots, {-kInf, 0, 0, 1, 2, 3, 3, 3}),
       "curvepoint:knots", "knot vector must be finite, but knot 1 is -Inf"},
      {"decreasing knots", valid().with_row(kKnots, {0, 0, 0, 2, 1, 3, 3, 3}),
       "curvepoint:knots",
       "knot vector must be non-decreasing, but knot 5 (1) is less than knot 4 (2)"},
      {"parameters as a column, knots decreasing: no warning",
       curve_args(fixture::quadratic(), standin::column({0.5, 1}))
           .with_row(kKnots, {0, 0, 0, 2, 1, 3, 3, 3}),
       "curvepoint:knots",
       "knot vector must be non-decreasing, but knot 5 (1) is less than knot 4 (2)"},
      {"two knots more, knots decreasing: no warning",
       valid().with_row(kKnots, {0, 0, 0, 2, 1, 3, 3, 3, 7, 8}), "curvepoint:knots",
       "knot vector must be non-decreasing, but knot 5 (1) is less than knot 4 (2)"},
      {"knots as a matrix", valid().with(kKnots, standin::matrix(2, 4, fixture::quadratic().K)),
       "curvepoint:knots", "knot vector must be a row or a column, got a 2x4 matrix"},
      {"knots that print alike", valid().with_row(kKnots, {0, 0, 0, 0.1 + 0.2, 0.3, 3, 3, 3}),
       "curvepoint:knots", "knot vector must be non-decreasing, but knot 5 (0.3) is less "
       "than knot 4 (0.30000000000000004)"},
      {"knot range beyond the largest double",
       valid().with(kKnots, entry::scaled_knots(fixture::symmetric(fixture::quadratic()), 1e308)),
       "curvepoint:knots",
       "knot range exceeds the largest double (1.7976931348623157e+308): knot 8 (1e+308) "
       "minus knot 1 (-1e+308) overflows; scale the knots down"},
      {"an empty parameter range", valid().with_row(kKnots, {0, 0, 1, 1, 1, 1, 1, 2}),
       "curvepoint:knots", "the parameter range [1, 1] is empty: knots 3 to 6 are all equal"},
      {"points as rows, too few columns for the degree",
       valid().with(kPoints, entry::points_as_rows(fixture::quadratic())), "curvepoint:degree",
       "degree 2 needs at least 3 control points, got 2; P is 5x2, one column per control "
       "point: if its rows are the points, pass P.'"},
      {"points as rows at degree 1: the knots' first four all 0",
       valid().with(kDegree, standin::scalar(1))
           .with(kPoints, entry::points_as_rows(fixture::quadratic())),
       "curvepoint:knots", "the parameter range [0, 0] is empty: knots 2 to 3 are all equal; P "
       "is 5x2, one column per control point: if its rows are the points, pass P.'"},
      {"parameters of three dimensions", valid().with(kFourth, standin::array_of({1, 2, 2})),
       "curvepoint:size", "parameters must have two dimensions, got a 1x2x2 array"},
      {"degree of three dimensions", valid().with(kDegree, standin::array_of({1, 1, 2})),
       "curvepoint:size", "degree must have two dimensions, got a 1x1x2 array"},
      {"rows beyond int", valid().with(kPoints, standin::oversized(size_t{INT_MAX} + 1, 5)),
       "curvepoint:size", "too many rows in control points (2147483648; at most 2147483647)"},
      {"columns beyond int", valid().with(kFourth, standin::oversized(1, size_t{1} << 33)),
       "curvepoint:size", "too many columns in parameters (8589934592; at most 2147483647)"},
  };
  entry::expect_rejections(plugin(), 1, cases);
}

}  // namespace
