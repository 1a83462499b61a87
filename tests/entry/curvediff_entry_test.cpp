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

using standin::Array;
using standin::Call;
using standin::Service;

namespace {

using entry::expect_clean;
using entry::expect_rejected;
using entry::expect_values;
using entry::kInf;
using entry::kNaN;

const standin::Plugin& plugin() { return entry::plugin("curvediff"); }

// The three arguments of one call, owned here.
struct Args {
  Array d, P, K;
  std::vector<const mxArray*> all() const { return {d.get(), P.get(), K.get()}; }
};

Args curve_args(const fixture::Curve& c) {
  return {standin::scalar(c.d), standin::matrix(c.dim, c.nc, c.P), standin::row(c.K)};
}

// The quadratic arc of the worked example: Q = (2, 4), (2, -4), K' = 0, 0, 1, 1.
Args arc() { return curve_args({2, 2, 3, {0, 0, 1, 2, 2, 0}, {0, 0, 0, 1, 1, 1}}); }

TEST(CurvediffEntry, CountChecksComeFirstAndReadNothing) {
  const Args a = arc();
  entry::expect_count_checks(plugin(), a.all(),
      {{2, 1, "Three inputs required\n"}, {4, 0, "Three inputs required\n"},
       {4, 3, "Three inputs required\n"}, {0, 2, "Three inputs required\n"},
       {3, 3, "Two output required maximum\n"}});
}

// The host hands max(nlhs, 1) slots. Both results are created first and both are filled;
// the knots go to slot 1 only when two results are requested, otherwise they are
// released once the worker is done. Between creation and release: the two views only.
TEST(CurvediffEntry, KnotResultGoesToSlotOneOnlyWhenRequested) {
  const Args a = arc();
  for (int nlhs : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << nlhs << " results");
    const Call call = plugin().call(nlhs, a.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    ASSERT_EQ(call.slots.size(), nlhs == 2 ? 2u : 1u);
    expect_values(call.slots[0].get(), {2, 4, 2, -4});
    EXPECT_EQ(standin::rows(call.slots[0].get()), 2u);

    std::vector<standin::Event> kept;
    for (const standin::Event& e : call.events)
      if (e.service == Service::CreateDoubleMatrix || e.service == Service::Malloc ||
          e.service == Service::Free || e.service == Service::DestroyArray)
        kept.push_back(e);
    ASSERT_EQ(kept.size(), nlhs == 2 ? 6u : 7u);
    EXPECT_EQ(kept[0].subject, call.slots[0].get());
    EXPECT_EQ(kept[1].service, Service::CreateDoubleMatrix);
    EXPECT_EQ(kept[1].rows, 1u);
    EXPECT_EQ(kept[1].cols, 4u);
    EXPECT_EQ(kept[2].size, 3 * sizeof(double*));
    EXPECT_EQ(kept[3].size, 2 * sizeof(double*));
    EXPECT_EQ(kept[4].subject, kept[3].subject);  // Q's view first
    EXPECT_EQ(kept[5].subject, kept[2].subject);
    if (nlhs == 2) {
      EXPECT_EQ(kept[1].subject, call.slots[1].get());
      expect_values(call.slots[1].get(), {0, 0, 1, 1});
    } else {
      EXPECT_EQ(kept[6].service, Service::DestroyArray);
      EXPECT_EQ(kept[6].subject, kept[1].subject);
    }
  }
}

TEST(CurvediffEntry, ResultsAreSizedFromTheArguments) {
  struct Case {
    const char* what;
    Args args;
    size_t rows, cols, knots;
    std::vector<double> Q, K;
  };
  Case cases[] = {
      {"degree 2.9 taken as 2", arc(), 2, 2, 4, {2, 4, 2, -4}, {0, 0, 1, 1}},
      // Fewer control points than the degree needs, with its nc + d + 1 knots: as given.
      {"degree 3 with 3 control points", curve_args({3, 1, 3, {0, 1, 3},
        {0, 0, 0, 1, 2, 3, 3}}), 1, 2, 5, {1.5, 2}, {0, 0, 1, 2, 3}},
      // Knot 0.5 of multiplicity d + 1: the documented +-Inf and NaN of a zero-length span.
      {"zero-length span", curve_args({1, 2, 4, {0, 0, 2, 1, 2, 3, 5, 3},
        {0, 0, 0.5, 0.5, 1, 1}}), 2, 3, 4, {4, 2, kNaN, kInf, 6, 0}, {0, 0.5, 0.5, 1}},
      {"no coordinates", curve_args({2, 0, 3, {}, {0, 0, 0, 1, 1, 1}}), 0, 2, 4, {},
        {0, 0, 1, 1}},
  };
  cases[0].args.d = standin::scalar(2.9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Call call = plugin().call(2, c.args.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    const mxArray* Q = call.slots[0].get();
    const mxArray* K = call.slots[1].get();
    EXPECT_EQ(standin::rows(Q), c.rows);
    EXPECT_EQ(standin::cols(Q), c.cols);
    EXPECT_EQ(standin::rows(K), 1u);
    EXPECT_EQ(standin::cols(K), c.knots);
    expect_values(Q, c.Q);
    expect_values(K, c.K);
  }
}

// One row per kind of input outside the preconditions.
TEST(CurvediffEntry, RejectsInputOutsideThePreconditionsBeforeAllocating) {
  struct Case {
    const char* what;
    Args args;
    const char* id;
    const char* message;
  };
  auto with = [&](int slot, Array replacement) {
    Args a = arc();
    Array* slots[] = {&a.d, &a.P, &a.K};
    *slots[slot] = std::move(replacement);
    return a;
  };
  using standin::Kind;
  Case cases[] = {
      {"int32 degree", with(0, standin::of_kind(Kind::Int32, 1, 1)), "curvediff:class",
       "degree must be a real, full double scalar, got int32\n"},
      {"logical points", with(1, standin::of_kind(Kind::Logical, 2, 3)), "curvediff:class",
       "control points must be a real, full double matrix, got logical\n"},
      {"char knots", with(2, standin::of_kind(Kind::Char, 1, 6)), "curvediff:class",
       "knot vector must be a real, full double matrix, got char\n"},
      {"function handle", with(2, standin::of_kind(Kind::FunctionHandle, 1, 1)),
       "curvediff:class", "knot vector must be a real, full double matrix, got function_handle\n"},
      {"complex points", with(1, standin::complex_matrix(2, 3)), "curvediff:class",
       "control points must be a real, full double matrix, got complex double\n"},
      {"sparse knots", with(2, standin::sparse_matrix(1, 6)), "curvediff:class",
       "knot vector must be a real, full double matrix, got sparse double\n"},
      {"empty degree", with(0, standin::matrix(0, 0, {})), "curvediff:degree",
       "degree must be a scalar, got a 0x0 matrix\n"},
      {"NaN degree", with(0, standin::scalar(kNaN)), "curvediff:degree",
       "degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got NaN\n"},
      {"degree beyond int", with(0, standin::scalar(4294967296.0)), "curvediff:degree",
       "degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got 4294967296\n"},
      {"degree 0", with(0, standin::scalar(0)), "curvediff:degree",
       "degree must be at least 1, got 0\n"},
      {"degree -0.5 taken as 0", with(0, standin::scalar(-0.5)), "curvediff:degree",
       "degree must be at least 1, got 0\n"},
      {"one control point", with(1, standin::matrix(2, 1, {1, 2})), "curvediff:size",
       "the derivative needs at least 2 control points, got 1\n"},
      {"no control points", with(1, standin::matrix(2, 0, {})), "curvediff:size",
       "the derivative needs at least 2 control points, got 0\n"},
      {"knots as a column", with(2, standin::column({0, 0, 0, 1, 1, 1})), "curvediff:knots",
       "knot vector must be a single row, got a 6x1 matrix\n"},
      {"knots of two rows", with(2, standin::matrix(2, 3, {0, 0, 0, 1, 1, 1})),
       "curvediff:knots", "knot vector must be a single row, got a 2x3 matrix\n"},
      {"too few knots", with(2, standin::row({0, 0, 1, 1})), "curvediff:knots",
       "knot vector needs exactly 6 values for 3 control points of degree 2, got 4\n"},
      {"knots for another degree", with(0, standin::scalar(1)), "curvediff:knots",
       "knot vector needs exactly 5 values for 3 control points of degree 1, got 6\n"},
      {"extra knots", with(2, standin::row({0, 0, 0, 1, 1, 1, 2})), "curvediff:knots",
       "knot vector needs exactly 6 values for 3 control points of degree 2, got 7\n"},
      {"transposed control points", with(1, standin::matrix(3, 2, {0, 1, 2, 0, 2, 0})),
       "curvediff:knots",
       "knot vector needs exactly 5 values for 2 control points of degree 2, got 6\n"},
      {"NaN first knot", with(2, standin::row({kNaN, 0, 0, 1, 1, 1})), "curvediff:knots",
       "knot vector must be finite, but knot 1 is NaN\n"},
      {"NaN knot", with(2, standin::row({0, 0, 0, kNaN, 1, 1})), "curvediff:knots",
       "knot vector must be finite, but knot 4 is NaN\n"},
      {"infinite last knot", with(2, standin::row({0, 0, 0, 1, 1, kInf})),
       "curvediff:knots", "knot vector must be finite, but knot 6 is Inf\n"},
      {"decreasing knots", with(2, standin::row({0, 0, 1, 0.5, 1, 1})), "curvediff:knots",
       "knot vector must be non-decreasing, but knot 4 (0.5) is less than knot 3 (1)\n"},
      {"rows beyond int", with(1, standin::oversized(size_t{INT_MAX} + 1, 3)),
       "curvediff:size", "too many rows in control points (2147483648; at most 2147483647)\n"},
      {"columns beyond int", with(2, standin::oversized(1, size_t{1} << 32)), "curvediff:size",
       "too many columns in knot vector (4294967296; at most 2147483647)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_rejected(plugin().call(2, c.args.all()), c.id, c.message);
  }
}

}  // namespace
