// SPDX-License-Identifier: BSD-3-Clause
// Column views, span search and basis functions, against the recording allocator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/basis.h"
#include "kernel/column_matrix.h"
#include "standin_host.h"
#include "support/allocator_test.h"
#include "support/numbers.h"
#include "support/oracle.h"
#include "support/value_checks.h"

using standin::Service;

namespace {

using numbers::kInf, numbers::kNaN;

// The allocator calls recorded since the last clear: (service, block, bytes).
std::vector<standin::Event> allocator_calls() {
  std::vector<standin::Event> calls;
  for (const standin::Event& e : standin::recorded())
    if (e.service == Service::Malloc || e.service == Service::Free) calls.push_back(e);
  return calls;
}

using KernelTest = AllocatorTest;

// ---- Column views ------------------------------------------------------------------

TEST_F(KernelTest, ViewPointsAtEachColumnWithOneAllocation) {
  struct Case { int rows, cols; };
  for (Case c : {Case{3, 4}, Case{1, 1}, Case{0, 3}, Case{5, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols);
    standin::clear_record();
    std::vector<double> block(static_cast<size_t>(c.rows * c.cols) + 1);
    ColumnView view = column_view(block.data(), c.rows, c.cols);
    for (int i = 0; i < c.cols; ++i) EXPECT_EQ(view[i], block.data() + i * c.rows);
    free_column_view(view);
    auto calls = allocator_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].service, Service::Malloc);
    EXPECT_EQ(calls[0].size, c.cols * sizeof(double*));
    EXPECT_EQ(calls[1].service, Service::Free);
    EXPECT_EQ(calls[1].subject, calls[0].subject);
  }
}

TEST_F(KernelTest, ViewReadsAndWritesTheForeignBlock) {
  std::vector<double> block(12);
  for (int i = 0; i < 12; ++i) block[i] = i;
  ColumnView view = column_view(block.data(), 3, 4);
  EXPECT_EQ(view[2][1], 7.0);  // position 2 * 3 + 1
  view[3][2] = -1.0;
  free_column_view(view);
  EXPECT_EQ(block[11], -1.0);
}

TEST_F(KernelTest, EmptyViewHasOneEntryAndTouchesNothing) {
  for (int cols : {0, -2}) {
    standin::clear_record();
    double x = 5.0;
    ColumnView view = column_view(&x, 2, cols);
    EXPECT_EQ(view[0], &x);
    free_column_view(view);
    auto calls = allocator_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].size, sizeof(double*));
  }
}

TEST_F(KernelTest, ScratchMatrixOwnsOneBlockReleasedBeforeItsPointers) {
  ColumnView m = column_matrix(2, 5);
  EXPECT_EQ(m[4], m[0] + 8);
  for (int i = 0; i < 5; ++i) m[i][0] = m[i][1] = i;  // the whole block is writable
  free_column_matrix(m);
  auto calls = allocator_calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].service, Service::Malloc);  // pointer array
  EXPECT_EQ(calls[0].size, 5 * sizeof(double*));
  EXPECT_EQ(calls[1].service, Service::Malloc);  // block
  EXPECT_EQ(calls[1].size, 10 * sizeof(double));
  EXPECT_EQ(calls[2].service, Service::Free);
  EXPECT_EQ(calls[2].subject, calls[1].subject);
  EXPECT_EQ(calls[3].service, Service::Free);
  EXPECT_EQ(calls[3].subject, calls[0].subject);
}

// No elements: still a pointer array (of one entry at least) and an empty block, entry 0
// its start and every further column at the same place, released as any other.
TEST_F(KernelTest, ScratchMatrixWithNoRowsOrColumns) {
  for (auto [rows, cols] : {std::pair{0, 3}, std::pair{3, 0}}) {
    SCOPED_TRACE(::testing::Message() << rows << " x " << cols);
    standin::clear_record();
    ColumnView m = column_matrix(rows, cols);
    for (int i = 1; i < cols; ++i) EXPECT_EQ(m[i], m[0]) << "column " << i;
    const void* pointers = m;
    const double* block = m[0];
    free_column_matrix(m);
    auto calls = allocator_calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].subject, pointers);
    EXPECT_EQ(calls[0].size, std::max(cols, 1) * sizeof(double*));
    EXPECT_EQ(calls[1].subject, block);
    EXPECT_EQ(calls[1].size, 0u);
    EXPECT_EQ(calls[2].subject, calls[1].subject);
    EXPECT_EQ(calls[3].subject, calls[0].subject);
  }
}

// ---- Span search and basis values --------------------------------------------------

struct BasisCase {
  std::vector<double> K;
  int d;
  double u;
  int span;
  std::vector<double> N;
};

// The documented cases: a clamped quadratic, a cubic with a doubled interior knot,
// degree 0, an end knot repeated d + 2 times (an empty last span: NaN), and spans shorter
// than the smallest normal double.
const BasisCase kBasisCases[] = {
    {{0, 0, 0, 1, 2, 3, 3, 3}, 2, 0.0, 2, {1, 0, 0}},
    {{0, 0, 0, 1, 2, 3, 3, 3}, 2, 0.5, 2, {0.25, 0.625, 0.125}},
    {{0, 0, 0, 1, 2, 3, 3, 3}, 2, 1.0, 3, {0.5, 0.5, 0}},
    {{0, 0, 0, 1, 2, 3, 3, 3}, 2, 1.5, 3, {0.125, 0.75, 0.125}},
    {{0, 0, 0, 1, 2, 3, 3, 3}, 2, 2.5, 4, {0.125, 0.625, 0.25}},
    {{0, 0, 0, 1, 2, 3, 3, 3}, 2, 3.0, 4, {0, 0, 1}},
    {{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, 3, 0.0, 3, {1, 0, 0, 0}},
    {{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, 3, 1.0, 5, {0.5, 0.5, 0, 0}},
    {{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, 3, 2.0, 5, {0, 0, 0, 1}},
    {{0, 1, 2, 3}, 0, 0.0, 0, {1}},
    {{0, 1, 2, 3}, 0, 0.5, 0, {1}},
    {{0, 1, 2, 3}, 0, 1.0, 1, {1}},
    {{0, 1, 2, 3}, 0, 2.5, 2, {1}},
    {{0, 1, 2, 3}, 0, 3.0, 2, {1}},
    {{0, 0, 0, 1, 1, 1, 1}, 2, 1.0, 3, {kNaN, kNaN, kNaN}},
    // Spans shorter than the smallest normal double, where 1 / (K[s+1] - K[s]) overflows:
    // the recurrence on weights gives the values of the same knots scaled up. An infinite
    // parameter keeps the NaN of the arithmetic at infinity.
    {{0, 0, 0, 0, 1e-310, 1, 1, 1, 1}, 3, 0.0, 3, {1, 0, 0, 0}},
    {{0, 0, 0x1p-1070, 0x1p-1070}, 1, 0x1p-1071, 1, {0.5, 0.5}},
    {{0, 0, 0, 0, 1e-310, 1, 1, 1, 1}, 3, -kInf, 3, {kNaN, kNaN, kNaN, kNaN}},
};

int last_index(const BasisCase& c) { return static_cast<int>(c.K.size()) - c.d - 2; }

TEST_F(KernelTest, SpanAndBasisOfTheWorkedCases) {
  for (const BasisCase& c : kBasisCases) {
    SCOPED_TRACE(::testing::Message() << "d = " << c.d << ", u = " << c.u << ", nk = " << c.K.size());
    const int s = locate_span(last_index(c), c.d, c.u, c.K.data());
    EXPECT_EQ(s, c.span);
    std::vector<double> N(c.d + 1);
    basis_values(s, c.u, c.d, c.K.data(), N.data());
    EXPECT_TRUE(same_values(N, c.N));
  }
}

TEST_F(KernelTest, SpanOutsideTheRangeIsTheNearestEndSpan) {
  const std::vector<double> K = {0, 0, 0, 1, 2, 3, 3, 3};
  struct Case { double u; int span; };
  for (Case c : {Case{-1, 2}, Case{-kInf, 2}, Case{std::nextafter(0.0, -1.0), 2}, Case{4, 4},
                 Case{kInf, 4}, Case{kNaN, 4}, Case{std::nextafter(1.0, 0.0), 2},
                 Case{std::nextafter(3.0, 0.0), 4}}) {
    SCOPED_TRACE(c.u);
    EXPECT_EQ(locate_span(4, 2, c.u, K.data()), c.span);
  }
  // Below an unclamped start with a repeated knot: the span that begins at K[d].
  const std::vector<double> repeated = {-1, 0, 0, 0, 1, 2, 2, 2};
  EXPECT_EQ(locate_span(4, 2, -5.0, repeated.data()), 3);
}

TEST_F(KernelTest, SpanSearchEndsForKnotsOutOfOrderOrNaN) {
  // Each knot vector is exactly n + d + 2 long, so any read past it is out of bounds.
  const std::vector<std::vector<double>> vectors = {
      {0, 0, 0, kNaN, 2, 3, 3, 3}, {0, 0, kNaN, 1, 2, 3, 3, 3}, {0, 0, 0, 3, 2, 1, 3, 3},
      {5, 5, 5, 4, 3, 2, 1, 1},    {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}};
  for (const auto& K : vectors) {
    for (double u : {-1.0, 0.0, 0.5, 1.5, 2.5, 3.0, 4.0, kNaN}) {
      const int s = locate_span(4, 2, u, K.data());
      EXPECT_GE(s, 2);
      EXPECT_LE(s, 4);
    }
  }
}

TEST_F(KernelTest, BasisTakesAndReleasesTwoArraysInOrder) {
  for (int d : {0, 3}) {
    standin::clear_record();
    const std::vector<double> K = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    std::vector<double> N(d + 1);
    basis_values(d == 0 ? 0 : 3, 0.5, d, K.data(), N.data());
    auto calls = allocator_calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].size, (d + 1) * sizeof(double));  // left
    EXPECT_EQ(calls[1].size, (d + 1) * sizeof(double));  // right
    EXPECT_EQ(calls[2].subject, calls[0].subject);       // left released first
    EXPECT_EQ(calls[3].subject, calls[1].subject);
  }
}

// Inside every span of random clamped knot vectors (repeated knots included), the basis
// values match the textbook recursion and sum to 1.
TEST_F(KernelTest, BasisMatchesTheRecursionOnRandomKnots) {
  // The two are formed in different orders; a few hundred ulps of 1 bound the difference.
  const double kTolerance = 1e-13;
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    const int d = trial % 6;
    const int nc = d + 1 + static_cast<int>(random() % 6);
    std::vector<double> K(nc + d + 1);
    std::uniform_int_distribution<int> step(0, 3);
    for (int i = d + 1; i <= nc; ++i) K[i] = K[i - 1] + step(random) * 0.25;
    for (int i = nc; i < nc + d + 1; ++i) K[i] = K[nc];
    if (K[nc] == 0.0) continue;
    std::uniform_real_distribution<double> within(0.0, K[nc]);
    for (int k = 0; k < 20; ++k) {
      const double u = within(random);
      const int s = locate_span(nc - 1, d, u, K.data());
      ASSERT_LE(K[s], u);
      ASSERT_LT(u, K[s + 1]);
      std::vector<double> N(d + 1);
      basis_values(s, u, d, K.data(), N.data());
      double sum = 0.0;
      for (int j = 0; j <= d; ++j) {
        EXPECT_NEAR(N[j], oracle::basis(s - d + j, d, u, K), kTolerance);
        sum += N[j];
      }
      EXPECT_NEAR(sum, 1.0, kTolerance);
    }
  }
}

}  // namespace
