// The curverefine entry through the stand-in host.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/entry_checks.h"
#include "support/fixtures.h"

using standin::Array;
using standin::Call;
using standin::Service;

namespace {

using entry::expect_clean;
using entry::expect_rejected;
using entry::kInf;
using entry::kNaN;

const standin::Plugin& plugin() { return entry::plugin("curverefine"); }

// The four arguments of one call, owned here.
struct Args {
  Array d, P, K, X;
  std::vector<const mxArray*> all() const { return {d.get(), P.get(), K.get(), X.get()}; }
};

// The cubic of the worked examples, 2 x 5 control points and 9 knots, with new knots X.
const std::vector<double> kPoints = fixture::cubic_one_knot().P;
const std::vector<double> kKnots = fixture::cubic_one_knot().K;
Args cubic(Array X) {
  return {standin::scalar(3), standin::matrix(2, 5, kPoints), standin::row(kKnots),
          std::move(X)};
}
// Inserting 0.5 once: its expected results.
const std::vector<double> kOnceQ = {0, 0, 1, 2, 1.5, 2.5, 2.5, 2, 3, 1, 4, 0};
const std::vector<double> kOnceK = {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1};

void expect_result(const mxArray* result, size_t rows, size_t cols,
                   const std::vector<double>& values) {
  EXPECT_EQ(standin::rows(result), rows);
  EXPECT_EQ(standin::cols(result), cols);
  EXPECT_EQ(standin::values(result), values);
  for (double x : standin::values(result)) EXPECT_FALSE(standin::unwritten(x));
}

TEST(CurverefineEntry, CountChecksComeFirstAndReadNothing) {
  const Args a = cubic(standin::row({0.5}));
  entry::expect_count_checks(plugin(), a.all(),
      {{3, 1, "Four inputs required\n"}, {5, 0, "Four inputs required\n"},
       {5, 3, "Four inputs required\n"}, {0, 2, "Four inputs required\n"},
       {4, 3, "Maximum of two outputs required\n"}});
}

// The host hands max(nlhs, 1) slots. Both results are created first and both are filled;
// the knots go to slot 1 only when two results are requested, otherwise they are
// released once the worker is done. Between creation and release: the two views only.
TEST(CurverefineEntry, KnotResultGoesToSlotOneOnlyWhenRequested) {
  const Args a = cubic(standin::row({0.5, 0.5, 0.5}));
  for (int nlhs : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << nlhs << " results");
    const Call call = plugin().call(nlhs, a.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    ASSERT_EQ(call.slots.size(), nlhs == 2 ? 2u : 1u);
    expect_result(call.slots[0].get(), 2, 8,
                  {0, 0, 1, 2, 1.5, 2.5, 2, 2.25, 2, 2.25, 2.5, 2, 3, 1, 4, 0});

    std::vector<standin::Event> kept;
    for (const standin::Event& e : call.events)
      if (e.service == Service::CreateDoubleMatrix || e.service == Service::Malloc ||
          e.service == Service::Free || e.service == Service::DestroyArray)
        kept.push_back(e);
    ASSERT_EQ(kept.size(), nlhs == 2 ? 6u : 7u);
    EXPECT_EQ(kept[0].subject, call.slots[0].get());
    EXPECT_EQ(kept[1].service, Service::CreateDoubleMatrix);
    EXPECT_EQ(kept[1].rows, 1u);
    EXPECT_EQ(kept[1].cols, 12u);
    EXPECT_EQ(kept[2].size, 5 * sizeof(double*));
    EXPECT_EQ(kept[3].size, 8 * sizeof(double*));
    EXPECT_EQ(kept[4].subject, kept[2].subject);  // P's view first
    EXPECT_EQ(kept[5].subject, kept[3].subject);
    if (nlhs == 2) {
      EXPECT_EQ(kept[1].subject, call.slots[1].get());
      expect_result(call.slots[1].get(), 1, 12, {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1});
    } else {
      EXPECT_EQ(kept[6].service, Service::DestroyArray);
      EXPECT_EQ(kept[6].subject, kept[1].subject);
    }
  }
}

TEST(CurverefineEntry, ResultsAreSizedFromTheArguments) {
  struct Case {
    const char* what;
    Args args;
    size_t cols;
    std::vector<double> Q, K;
  };
  Case cases[] = {
      {"degree 2.9 taken as 2", {standin::scalar(2.9), standin::matrix(2, 3, {0, 0, 1, 2, 2, 0}),
        standin::row({0, 0, 0, 1, 1, 1}), standin::row({0.5})},
       4, {0, 0, 0.5, 1, 1.5, 1, 2, 0}, {0, 0, 0, 0.5, 1, 1, 1}},
      {"degree -0.5 taken as 0", {standin::scalar(-0.5), standin::matrix(1, 2, {1, 2}),
        standin::row({0, 0.5, 1}), standin::row({0.25})}, 3, {1, 1, 2}, {0, 0.25, 0.5, 1}},
      // nx is the column count: a column inserts its first value only, and the rest of
      // it is never read (the NaN below passes).
      {"new knots as a column", cubic(standin::column({0.5, kNaN, 7})), 6, kOnceQ, kOnceK},
      {"no new knots", cubic(standin::matrix(0, 0, {})), 5, kPoints, kKnots},
      {"an empty row of new knots", cubic(standin::matrix(1, 0, {})), 5, kPoints, kKnots},
      {"0 x 3 new knots", cubic(standin::matrix(0, 3, {})), 5, kPoints, kKnots},
      {"no coordinates", {standin::scalar(3), standin::matrix(0, 5, {}), standin::row(kKnots),
        standin::row({0.25, 1})}, 7, {}, {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Call call = plugin().call(2, c.args.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    const size_t dim = standin::rows(c.args.P.get());
    expect_result(call.slots[0].get(), dim, c.cols, c.Q);
    expect_result(call.slots[1].get(), 1, c.K.size(), c.K);
  }
}

// One row per kind of input outside the preconditions.
TEST(CurverefineEntry, RejectsInputOutsideThePreconditionsBeforeAllocating) {
  struct Case {
    const char* what;
    Args args;
    const char* id;
    const char* message;
  };
  auto with = [&](int slot, Array replacement) {
    Args a = cubic(standin::row({0.5}));
    Array* slots[] = {&a.d, &a.P, &a.K, &a.X};
    *slots[slot] = std::move(replacement);
    return a;
  };
  // Sizes near the int limit, on arrays that hold no data: the checks read none.
  auto huge = [](size_t nc, size_t nx) {
    return Args{standin::scalar(2), standin::oversized(2, nc), standin::oversized(1, nc + 3),
                standin::oversized(1, nx)};
  };
  const size_t half = size_t{1} << 30;
  using standin::Kind;
  Case cases[] = {
      {"int32 degree", with(0, standin::of_kind(Kind::Int32, 1, 1)), "curverefine:class",
       "degree must be a real, full double scalar, got int32\n"},
      {"single points", with(1, standin::of_kind(Kind::Single, 2, 5)), "curverefine:class",
       "control points must be a real, full double matrix, got single\n"},
      {"logical knots", with(2, standin::of_kind(Kind::Logical, 1, 9)), "curverefine:class",
       "knot vector must be a real, full double matrix, got logical\n"},
      {"char new knots", with(3, standin::of_kind(Kind::Char, 1, 1)), "curverefine:class",
       "new knots must be a real, full double matrix, got char\n"},
      {"cell new knots", with(3, standin::of_kind(Kind::Cell, 1, 1)), "curverefine:class",
       "new knots must be a real, full double matrix, got cell\n"},
      {"function handle", with(3, standin::of_kind(Kind::FunctionHandle, 1, 1)),
       "curverefine:class", "new knots must be a real, full double matrix, got function_handle\n"},
      {"complex new knots", with(3, standin::complex_matrix(1, 1)), "curverefine:class",
       "new knots must be a real, full double matrix, got complex double\n"},
      {"sparse points", with(1, standin::sparse_matrix(2, 5)), "curverefine:class",
       "control points must be a real, full double matrix, got sparse double\n"},
      {"degree row", with(0, standin::row({3, 3})), "curverefine:degree",
       "degree must be a scalar, got a 1x2 matrix\n"},
      {"infinite degree", with(0, standin::scalar(kInf)), "curverefine:degree",
       "degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got Inf\n"},
      {"negative degree", with(0, standin::scalar(-1)), "curverefine:degree",
       "degree must be at least 0, got -1\n"},
      {"degree too high", with(0, standin::scalar(5)), "curverefine:degree",
       "degree 5 needs at least 6 control points, got 5\n"},
      {"no control points", with(1, standin::matrix(2, 0, {})), "curverefine:degree",
       "degree 3 needs at least 4 control points, got 0\n"},
      {"knots as a column", with(2, standin::column(kKnots)), "curverefine:knots",
       "knot vector must be a single row, got a 9x1 matrix\n"},
      {"knots of three rows", with(2, standin::matrix(3, 3, kKnots)), "curverefine:knots",
       "knot vector must be a single row, got a 3x3 matrix\n"},
      {"too few knots", with(2, standin::row({0, 0, 0, 0, 1, 1, 1, 1})), "curverefine:knots",
       "knot vector needs exactly 9 values for 5 control points of degree 3, got 8\n"},
      {"too many knots", with(2, standin::row({0, 0, 0, 0, 0.5, 1, 1, 1, 1, 2})),
       "curverefine:knots",
       "knot vector needs exactly 9 values for 5 control points of degree 3, got 10\n"},
      {"NaN knot", with(2, standin::row({0, 0, 0, 0, kNaN, 1, 1, 1, 1})), "curverefine:knots",
       "knot vector must be finite, but knot 5 is NaN\n"},
      {"infinite knot", with(2, standin::row({-kInf, 0, 0, 0, 0.5, 1, 1, 1, 1})),
       "curverefine:knots", "knot vector must be finite, but knot 1 is -Inf\n"},
      {"decreasing knots", with(2, standin::row({0, 0, 0, 0, 0.5, 1, 1, 1, 0.9})),
       "curverefine:knots",
       "knot vector must be non-decreasing, but knot 9 (0.9) is less than knot 8 (1)\n"},
      {"NaN new knot", with(3, standin::row({0.25, kNaN})), "curverefine:newknots",
       "new knots must not be NaN, but new knot 2 is NaN\n"},
      {"new knots out of order", with(3, standin::row({0.5, 0.75, 0.25})),
       "curverefine:newknots",
       "new knots must be non-decreasing, but new knot 3 (0.25) is less than new knot 2 (0.75)\n"},
      {"new knot below the range", with(3, standin::row({-0.125, 0.5})), "curverefine:newknots",
       "new knots must lie within the parameter range [0, 1], but new knot 1 is -0.125\n"},
      {"new knot above the range", with(3, standin::row({0.5, 1.5})), "curverefine:newknots",
       "new knots must lie within the parameter range [0, 1], but new knot 2 is 1.5\n"},
      {"infinite new knot", with(3, standin::row({kInf})), "curverefine:newknots",
       "new knots must lie within the parameter range [0, 1], but new knot 1 is Inf\n"},
      {"rows beyond int", with(3, standin::oversized(size_t{INT_MAX} + 1, 1)),
       "curverefine:size", "too many rows in new knots (2147483648; at most 2147483647)\n"},
      {"result control points beyond int", huge(half, half), "curverefine:size",
       "result control points would have 2147483648 columns (at most 2147483647)\n"},
      {"result knots beyond int", huge(half, half - 1), "curverefine:size",
       "result knot vector would have 2147483650 columns (at most 2147483647)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_rejected(plugin().call(2, c.args.all()), c.id, c.message);
  }
}

}  // namespace
