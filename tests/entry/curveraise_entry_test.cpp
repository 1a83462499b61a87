// SPDX-License-Identifier: BSD-3-Clause
// The curveraise entry through the stand-in host.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "plugins/curveraise/binomial.h"
#include "standin_host.h"
#include "support/entry_checks.h"
#include "support/fixtures.h"
#include "support/numbers.h"

using entry::Args;
using standin::Call;
using standin::Event;
using standin::Service;

namespace {

using entry::kDegree, entry::kPoints, entry::kKnots, entry::kFourth;
using numbers::kInf, numbers::kNaN;
using entry::expect_clean, entry::only;

const standin::Plugin& plugin() { return entry::plugin("curveraise"); }

// The curve raised by t.
Args raised_by(const fixture::Curve& c, double t) {
  return entry::curve_args(c, standin::scalar(t));
}

const fixture::Curve kCubic = fixture::cubic_one_knot();

// The worked example, raising the cubic by 1: the call the rejection tables break.
Args valid() { return raised_by(kCubic, 1); }

// A successful call: the results made first, sized from the knots, the points in slot 0
// and, where two results are asked for, the knots in slot 1, else a block of the knots'
// size released after the worker; every element written, and results only in the slots
// handed over. worker: the worker's allocations and releases (4 on the sweep's path: its
// bound's block and its own; 2 for the sweep alone, where it removes no knot; 2 for the
// stable method alone).
void expect_raised(const Call& call, int nlhs, size_t dim, size_t point_cols, size_t knot_cols,
                   size_t worker = 4) {
  ASSERT_FALSE(call.failed) << call.message;
  expect_clean(call);
  const size_t results = nlhs == 2 ? 2 : 1;
  ASSERT_EQ(call.slots.size(), std::max<size_t>(nlhs, 1));
  const std::vector<Event> memory =
      only(call, {Service::Malloc, Service::Free, Service::CreateDoubleMatrix});
  const size_t knot_block = results == 2 ? 0 : 2;  // its allocation and its release
  ASSERT_EQ(memory.size(), results + knot_block + worker);
  EXPECT_EQ(memory[0].service, Service::CreateDoubleMatrix);
  EXPECT_EQ(memory[0].subject, call.slots[0].get());
  EXPECT_EQ(memory[0].rows, dim);
  EXPECT_EQ(memory[0].cols, point_cols);
  if (results == 2) {
    EXPECT_EQ(memory[1].service, Service::CreateDoubleMatrix);
    EXPECT_EQ(memory[1].subject, call.slots[1].get());
    EXPECT_EQ(memory[1].rows, 1u);
    EXPECT_EQ(memory[1].cols, knot_cols);
  } else {
    EXPECT_EQ(memory[1].service, Service::Malloc);
    EXPECT_EQ(memory[1].size, knot_cols * sizeof(double));
    EXPECT_EQ(memory.back().service, Service::Free);
    EXPECT_EQ(memory.back().subject, memory[1].subject);
  }
  for (size_t i = 0; i < results; ++i) entry::expect_written(call.slots[i].get());
}

TEST(CurveraiseEntry, CountChecksComeFirstAndReadNothing) {
  const Args a = valid();
  entry::expect_count_checks(plugin(), a.all(),
      {{3, 1, "Four inputs required\n"}, {5, 0, "Four inputs required\n"},
       {5, 3, "Four inputs required\n"}, {0, 2, "Four inputs required\n"},
       {4, 3, "Maximum of two outputs required\n"},
       {4, 7, "Maximum of two outputs required\n"}});
}

TEST(CurveraiseEntry, WorkedCubicGivesPointsAndKnots) {
  const Call call = plugin().call(2, valid().all());
  expect_raised(call, 2, 2, 7, 12);
  const std::vector<double> Q = standin::values(call.slots[0].get());
  EXPECT_EQ(Q, (std::vector<double>{0, 0, 0.75, 1.5, 1.25, 2.25, 2, 2.625, 2.75, 1.5, 3.25, 0.75,
                                    4, 0}));
  EXPECT_EQ(standin::values(call.slots[1].get()),
            (std::vector<double>{0, 0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1, 1}));
}

// The host hands one slot for zero or one result: the knots are not created then.
TEST(CurveraiseEntry, OneOrNoResultCreatesOnlyThePoints) {
  const Call two = plugin().call(2, valid().all());
  for (int nlhs : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << nlhs << " results");
    const Call call = plugin().call(nlhs, valid().all());
    expect_raised(call, nlhs, 2, 7, 12);
    EXPECT_EQ(call.count(Service::CreateDoubleMatrix), 1u);
    EXPECT_EQ(standin::values(call.slots[0].get()), standin::values(two.slots[0].get()));
  }
}

TEST(CurveraiseEntry, ResultsAreSizedFromTheKnotStructure) {
  const size_t kTop = kLogFactorialTable;  // the highest degree accepted, as d or as d + t
  struct Case {
    const char* what;
    Args args;
    size_t dim, point_cols, knot_cols;
    size_t worker = 4;
  };
  fixture::Curve padded = kCubic;
  padded.K.insert(padded.K.end(), {7, 8});
  Case cases[] = {
      {"quadratic segment by 1 (the sweep alone: it removes nothing)",
       raised_by(fixture::quadratic_segment(), 1), 2, 4, 8, 2},
      {"cubic, one simple knot, by 2", raised_by(kCubic, 2), 2, 9, 15},
      {"by 0: the argument sizes", raised_by(fixture::cubic_2d(), 0), 2, 8, 12},
      {"3-D cubic by 3", raised_by(fixture::cubic_3d(), 3), 3, 8 + 3 * 4, 12 + 3 * 5},
      {"degree 3.9 and increment 1.7 as 3 and 1",
       raised_by(kCubic, 1.7).with(kDegree, standin::scalar(3.9)), 2, 7, 12},
      {"knots past nc + d + 1 ignored", raised_by(padded, 1), 2, 7, 12},
      {"no coordinates", raised_by(fixture::without_coordinates(kCubic), 1), 0, 7, 12},
      {"new degree 100 (the stable method's one block)", raised_by(fixture::quadratic(), 98), 2,
       5 + 98 * 3, 8 + 98 * 4, 2},
      {"the highest degree by 0: copied", raised_by(fixture::bezier(kTop), 0), 2, kTop + 1,
       2 * (kTop + 1), 0},
      {"one below the highest degree by 1", raised_by(fixture::bezier(kTop - 1), 1), 2, kTop + 1,
       2 * (kTop + 1), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_raised(plugin().call(2, c.args.all()), 2, c.dim, c.point_cols, c.knot_cols, c.worker);
  }
}

// An end value that occurs more than d + 1 times, as refining at an end of the range
// leaves it, gives control points whose basis functions are empty: the entry drops them,
// and the result is that of the curve without them, bit for bit.
TEST(CurveraiseEntry, DropsTheEmptyEndPointsOfEndValuesRepeatedMoreThanDPlusOneTimes) {
  const fixture::Curve c = fixture::cubic_2d();
  const std::vector<double> K = c.K;
  struct Case {
    const char* what;
    int first, last;  // empty points at each end
  };
  const Case cases[] = {{"start value d + 2 times", 1, 0}, {"end value d + 3 times", 0, 2},
                        {"both ends", 2, 1}};
  for (const Case& e : cases) {
    SCOPED_TRACE(e.what);
    fixture::Curve padded = c;
    padded.nc += e.first + e.last;
    padded.K.insert(padded.K.begin(), e.first, K.front());
    padded.K.insert(padded.K.end(), e.last, K.back());
    // The empty points are NaN: they never weigh in, nor choose the method.
    padded.P.insert(padded.P.begin(), 2 * e.first, kNaN);
    padded.P.insert(padded.P.end(), 2 * e.last, kNaN);
    const Call got = plugin().call(2, raised_by(padded, 2).all());
    const Call want = plugin().call(2, raised_by(c, 2).all());
    ASSERT_FALSE(got.failed) << got.message;
    expect_clean(got);
    EXPECT_EQ(standin::values(got.slots[0].get()), standin::values(want.slots[0].get()));
    EXPECT_EQ(standin::values(got.slots[1].get()), standin::values(want.slots[1].get()));
  }
}

TEST(CurveraiseEntry, RejectsEveryOtherClassInEveryArgument) {
  entry::expect_rejections(plugin(), 2, entry::wrong_class_rejections("curveraise", valid));
}

TEST(CurveraiseEntry, RejectsScalarsOfAnotherShapeOrOutOfRange) {
  entry::expect_rejections(plugin(), 2, entry::scalar_rejections("curveraise", valid));
}

// One row per kind of input outside the preconditions; the class and scalar rows are
// generated above.
TEST(CurveraiseEntry, RejectsInputOutsideThePreconditionsBeforeAllocating) {
  // Degree 101 on a curve long enough for it.
  fixture::Curve high = {101, 1, 102, std::vector<double>(102, 1.0), std::vector<double>(102, 0.0)};
  high.K.insert(high.K.end(), 102, 1.0);
  // Counts whose blocks or results do not fit; the knots are never read for them.
  const size_t wide = 21913098;  // 98 * wide fits int, 98 * (wide + 4) does not
  // Eight points in 3-D over 11 clamped knots, to be given as an 8 x 3 matrix.
  const fixture::Curve eight_points{2, 3, 8, std::vector<double>(24, 1.0),
                                    {0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6}};
  auto huge = [](size_t rows, size_t nc) {
    return Args{standin::scalar(3), standin::oversized(rows, nc), standin::oversized(1, nc + 4),
                standin::scalar(97)};
  };
  const entry::Rejection cases[] = {
      {"degree 0", valid().with(kDegree, standin::scalar(0.9)), "curveraise:degree",
       "degree must be at least 1, got 0; a curve of degree 0 raised by T is repelem(P, 1, "
       "T+1) over repelem(K, T+1)"},
      {"negative degree", valid().with(kDegree, standin::scalar(-2)), "curveraise:degree",
       "degree must be at least 1, got -2"},
      {"too few control points", valid().with(kDegree, standin::scalar(5)), "curveraise:degree",
       "degree 5 needs at least 6 control points, got 5"},
      {"degree above the table", raised_by(high, 0), "curveraise:degree",
       "degree must be at most 100, got 101"},
      {"negative increment", valid().with(kFourth, standin::scalar(-1)), "curveraise:increment",
       "increment must be at least 0, got -1"},
      {"new degree above the table", valid().with(kFourth, standin::scalar(98)),
       "curveraise:increment",
       "increment 98 would raise degree 3 to 101; the new degree must be at most 100"},
      {"largest int increment", valid().with(kFourth, standin::scalar(INT_MAX)),
       "curveraise:increment",
       "increment 2147483647 would raise degree 3 to 2147483650; the new degree must be at "
       "most 100"},
      {"knots as a column", valid().with(kKnots, standin::column(kCubic.K)), "curveraise:knots",
       "knot vector must be a single row, got a 9x1 matrix"},
      {"knots as two rows",
       valid().with(kKnots, standin::matrix(2, 9, std::vector<double>(18, 0.0))),
       "curveraise:knots", "knot vector must be a single row, got a 2x9 matrix"},
      {"too few knots", valid().with_row(kKnots, {0, 0, 0, 0, 1, 1, 1, 1}), "curveraise:knots",
       "knot vector needs at least 9 values for 5 control points of degree 3, got 8"},
      {"NaN knot", valid().with_row(kKnots, {0, 0, 0, 0, kNaN, 1, 1, 1, 1}), "curveraise:knots",
       "knot vector must be finite, but knot 5 is NaN"},
      {"infinite knot", valid().with_row(kKnots, {0, 0, 0, 0, 0.5, 1, 1, 1, kInf}),
       "curveraise:knots", "knot vector must be finite, but knot 9 is Inf"},
      {"decreasing knots", valid().with_row(kKnots, {0, 0, 0, 0, 0.5, 0.25, 1, 1, 1}),
       "curveraise:knots",
       "knot vector must be non-decreasing, but knot 6 (0.25) is less than knot 5 (0.5)"},
      {"unclamped start", valid().with_row(kKnots, {0, 1, 2, 3, 4, 5, 5, 5, 5}), "curveraise:knots",
       "knot vector must be clamped: knots 1 to 4 must be equal, but knot 1 is 0 and knot 4 "
       "is 3"},
      {"unclamped end", valid().with_row(kKnots, {0, 0, 0, 0, 0.5, 1, 2, 3, 4}), "curveraise:knots",
       "knot vector must be clamped: knots 6 to 9 must be equal, but knot 6 is 1 and knot 9 "
       "is 4"},
      {"unclamped end, the last knot alone off",
       raised_by({2, 1, 3, {0, 1, 2}, {0, 0, 0, 1, 1, 2}}, 1), "curveraise:knots",
       "knot vector must be clamped: knots 4 to 6 must be equal, but knot 4 is 1 and knot 6 "
       "is 2"},
      {"points as rows over knots clamped for their transpose",
       raised_by(eight_points, 1).with(kPoints, entry::points_as_rows(eight_points)),
       "curveraise:knots",
       "knot vector must be clamped: knots 4 to 6 must be equal, but knot 4 is 1 and knot 6 "
       "is 3; P is 8x3, one column per control point: if its rows are the points, pass P.'"},
      {"points as rows over knots clamped for neither",
       raised_by(eight_points, 1)
           .with(kPoints, entry::points_as_rows(eight_points))
           .with_row(kKnots, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
       "curveraise:knots",
       "knot vector must be clamped: knots 4 to 6 must be equal, but knot 4 is 1 and knot 6 "
       "is 3"},
      {"all knots equal", valid().with_row(kKnots, {0, 0, 0, 0, 0, 0, 0, 0, 0}),
       "curveraise:knots", "the parameter range [0, 0] is empty: knots 4 to 6 are all equal"},
      {"knot range beyond the largest double",
       valid().with(kKnots, entry::scaled_knots(fixture::symmetric(kCubic), 1e308)),
       "curveraise:knots",
       "knot range exceeds the largest double (1.7976931348623157e+308): knot 9 (1e+308) "
       "minus knot 1 (-1e+308) overflows; scale the knots down"},
      {"points as rows", valid().with(kPoints, entry::points_as_rows(kCubic)), "curveraise:degree",
       "degree 3 needs at least 4 control points, got 2; P is 5x2, one column per control "
       "point: if its rows are the points, pass P.'"},
      {"interior value d + 1 times",
       raised_by({3, 2, 8, std::vector<double>(16, 1.0),
                  {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}}, 1),
       "curveraise:knots",
       "interior knot 0.5 may occur at most 3 times (the degree), but occurs 4 times (knots "
       "5 to 8), where the curve may break: raise the pieces P(:, 1:4) over K(1:8) and "
       "P(:, 5:end) over K(5:end) apart"},
      {"interior value d + 2 times, after an end value d + 2 times",
       raised_by({3, 2, 10, std::vector<double>(20, 1.0),
                  {0, 0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}}, 1),
       "curveraise:knots",
       "interior knot 0.5 may occur at most 3 times (the degree), but occurs 5 times (knots "
       "6 to 10), where the curve may break: raise the pieces P(:, 1:6) over K(1:10) and "
       "P(:, 6:end) over K(6:end) apart"},
      {"knots of three dimensions", valid().with(kKnots, standin::array_of({1, 9, 2})),
       "curveraise:size", "knot vector must have two dimensions, got a 1x9x2 array"},
      {"increment of three dimensions", valid().with(kFourth, standin::array_of({1, 1, 2})),
       "curveraise:size", "increment must have two dimensions, got a 1x1x2 array"},
      {"rows beyond int", valid().with(kPoints, standin::oversized(size_t{INT_MAX} + 1, 5)),
       "curveraise:size", "too many rows in control points (2147483648; at most 2147483647)"},
      {"control points beyond the address range", huge(INT_MAX, 6000000),
       "curveraise:size", "raising by 97 may give control points of up to 98 x 2147483647 x "
       "6000000 doubles, more than can be addressed"},
      {"more control points than int", huge(1, wide + 1), "curveraise:size",
       "too many control points that raising by 97 may give (2147483702; at most "
       "2147483647)"},
      {"more knots than int", huge(1, wide), "curveraise:size",
       "too many knots that raising by 97 may give (2147483996; at most 2147483647)"},
  };
  entry::expect_rejections(plugin(), 2, cases);
}

}  // namespace
