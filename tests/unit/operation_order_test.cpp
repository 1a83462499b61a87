// SPDX-License-Identifier: BSD-3-Clause
// The workers' results on non-dyadic data, bit for bit, as their written operation order
// gives them; and curveraise's scaled paths, bit for bit against the unscaled call.
//
// The other exact tests use dyadic data (halves, quarters, small integers), on which a
// fused multiply-add rounds to the same double as a multiply and an add, so a build that
// contracts them passes those tests. Here the data are decimal fractions that no double
// holds exactly (0.3, 0.45, -2.1, ...), and a row was kept only if contraction changes it:
// each row was also computed with std::fma in place of each multiply and add that its
// comment names, alone, in the form GCC emits and in the other one (for a blend w*x + v*y:
// fma(w, x, v*y) and fma(v, y, w*x)); the comment says how many values each one changes.
//
// How the expected values were obtained: tests/unit/operation_order_values.m works out
// each row by the workers' operations written out one at a time on scalars (Octave rounds
// every interpreted operation on its own, so it never fuses), and prints the hex-float
// literals pasted below. Regenerate with
//   octave-cli --norc --no-history --quiet --eval "addpath('tests/unit'); operation_order_values"
//
// The derivative has no row: factor * (P[i+1] - P[i]) with factor = d / (K[i+d+1] - K[i+1])
// has no multiply that feeds an add, so no contraction can change it (a build with
// -ffp-contract=fast -mfma emits no fused instruction in derivative_curve.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/basis.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "plugins/curverefine/refine_knots.h"
#include "support/allocator_test.h"

namespace {

enum class Worker { Basis, Curvepoint, Curverefine, Curveraise, StableRaise };

struct Case {
  Worker worker;
  const char* what;
  int d;
  int dim;
  std::vector<double> P;         // dim x nc, column-major (empty for the basis)
  std::vector<double> K;         // nc + d + 1 knots
  std::vector<double> argument;  // parameters; new knots; or {t}
  std::vector<double> expected;  // exactly these doubles
};

const std::vector<double> kCubicKnots = {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1};
const std::vector<double> kCubicPoints = {-2.1, 4.1, 0.3, -1.9, -0.9, 4.5,
                                          1.1,  -0.9, -0.5, 5.5, 1.5, 4.4};  // 2 x 6

const std::vector<Case>& table() {
  static const std::vector<Case> cases = {
      // Fuses: N[r] = saved + right[r+1] * temp. Changes 2 of the 4 values.
      {Worker::Basis, "basis, cubic on uneven knots, u = 0.92", 3, 0, {},
       {0.1, 0.2, 0.45, 0.7, 1.3, 1.6, 2.2, 2.5}, {0.92},
       {0x1.90a252435e5d5p-4, 0x1.1cc7cd6b5ac73p-1, 0x1.54d1c102ae834p-2, 0x1.aec1f2b88ae17p-7}},
      // Fuses: the basis recurrence (changes 3 of the 8 coordinates) and
      // acc = N[j] * P + acc (changes 4); both together change 6.
      {Worker::Curvepoint, "points of a planar cubic in all three spans", 3, 2,
       kCubicPoints, kCubicKnots, {0.15, 0.37, 0.62, 0.85},
       {-0x1.0c042df9bb097p-2, 0x1.527ea442099d2p-2, -0x1.ab143cd2489b9p-3,
        0x1.0755519fc4073p+1, 0x1.4d0bedb5c9841p-2, 0x1.8805b603b8b4cp+0,
        0x1.c14e5e0a72f08p-4, 0x1.f0e35eaaf1ff8p+1}},
      // Fuses as the cubic: the recurrence changes 2 of the 3 values, the sum 2, both 3.
      {Worker::Curvepoint, "points of a quintic with two interior knots", 5, 1,
       {-2.6, -1.7, 1.7, -1.1, -0.4, 2.9, 1.4, -0.3},
       {0, 0, 0, 0, 0, 0, 0.35, 0.6, 1, 1, 1, 1, 1, 1}, {0.2, 0.47, 0.81},
       {0x1.1a855caa8729cp-3, 0x1.c0aeafa8327d3p-7, 0x1.b745ec4e56d9fp+0}},
      // Fuses: alpha * Q[ind-1] + (1 - alpha) * Q[ind]. Either form changes 3 of the 6
      // blended coordinates. Value 6 (0.55 * -0.9 + 0.45 * 1.1, zero in exact arithmetic)
      // is -2^-54 unfused and another tiny number fused.
      {Worker::Curverefine, "planar cubic, 0.45 inserted between 0.3 and 0.7", 3, 2,
       kCubicPoints, kCubicKnots, {0.45},
       {-0x1.0cccccccccccdp+1, 0x1.0666666666666p+2, 0x1.3333333333333p-2,
        -0x1.e666666666666p+0, -0x1.e2be2be2be2cp-2, 0x1.1b6db6db6db6fp+1, -0x1p-54,
        0x1.08f5c28f5c29p+1, 0x1.83a83a83a83aap-1, 0x1.e2be2be2be2bp-2, -0x1p-1, 0x1.6p+2,
        0x1.8p+0, 0x1.199999999999ap+2}},
      // The sweep's path: degree 3 raised by 1 over one well-spaced knot, where the sweep's
      // result is accurate and so is what the worker returns. Pass 1 inserts 0.6 twice,
      // pass 2 removes it once with the weight 1/0.6, so all three stages run. Fuses: the
      // insertion blends (either form changes 1 of the 14 values), E[i] = E[i] + A[i][j] *
      // B[j] (changes 2), the removal blend (either form changes 1); GCC's forms together 3.
      {Worker::Curveraise, "planar cubic over 0 0 0 0 0.6 1 1 1 1 raised by 1", 3, 2,
       {1.1, 3.5, -0.6, -2.4, -3, -1.1, 1.2, 2.8, -0.5, 6}, {0, 0, 0, 0, 0.6, 1, 1, 1, 1}, {1},
       {0x1.199999999999ap+0, 0x1.cp+1, -0x1.6666666666664p-3, -0x1.d999999999998p-1,
        -0x1.51eb851eb851fp+0, -0x1.0147ae147ae14p+1, -0x1.10a3d70a3d70ap+1,
        -0x1.4a3d70a3d70a4p-1, 0x1.70a3d70a3d708p-2, 0x1.028f5c28f5c28p+1,
        0x1.8ccccccccccccp-1, 0x1.cccccccccccccp+1, -0x1p-1, 0x1.8p+2}},
      // The sweep's path at t = 2, with knot removal: pass 2 inserts 0.75 three times and
      // removes 0.4 twice, pass 3 removes 0.75 twice. C(2, i - j) is 1 or 2, so the order of
      // the weight's product changes nothing here. Fuses: the insertion blends (GCC's form
      // changes 6 of the 26 values, the other 9), the elevation sum (4), the removal blend
      // (GCC's form 4, the other 3); GCC's forms together 9.
      {Worker::Curveraise, "planar quartic over 0.4 and 0.75 raised by 2", 4, 2,
       {1.0, -1.2, 5.0, 1.4, 0.3, 5.3, -2.6, 4.2, -0.9, 2.1, 5.6, 3.7, 1.3, 3.7},
       {0, 0, 0, 0, 0, 0.4, 0.75, 1, 1, 1, 1, 1}, {2},
       {0x1p+0, -0x1.3333333333333p+0, 0x1.d555555555555p+1, 0x1.111111111111p-1,
        0x1.dd867c3ece2a6p+1, 0x1.078263ab596dfp+1, 0x1.51887ce1eacacp+1, 0x1.9b089a0275254p+1,
        0x1.c8cf68c820a6p-3, 0x1.22f3d9397b042p+2, -0x1.2c98db4d8927cp+0, 0x1.1bd821dc3a6fbp+2,
        -0x1.8ad42c3c9eecep+0, 0x1.daf1a9fbe76cap+1, -0x1.5d4629b7f0d46p+0, 0x1.89286dd55f0aep+1,
        -0x1.3ef500611724p-4, 0x1.550672894ab6ep+1, 0x1.8a7d27d27d27ep+1, 0x1.90fa4fa4fa4fcp+1,
        0x1.0eb851eb851ebp+2, 0x1.b777777777778p+1, 0x1.0aaaaaaaaaaaap+2, 0x1.d99999999999ap+1,
        0x1.4cccccccccccdp+0, 0x1.d99999999999ap+1}},
      // The sweep's path at t = 3 over a double knot, which each of the two passes after
      // the first removes twice. The weights (C(5, j) * (1 / C(8, i))) * C(3, i - j): formed
      // as C(5, j) * ((1 / C(8, i)) * C(3, i - j)) they change 15 of the 28 values, as
      // (C(5, j) * C(3, i - j)) * (1 / C(8, i)) 12. Fuses: the insertion blends (GCC's form
      // changes 4, the other 3), the elevation sum (5), the removal blend (GCC's form 3,
      // the other 2); GCC's forms together 8.
      {Worker::Curveraise, "planar quintic over a double 0.45 raised by 3", 5, 2,
       {-2.5, 4.9, 3.6, 4.7, 1.8, 2.0, 4.4, 1.7, -3.8, -5.2, 4.1, 2.9, -5.6, -4.5, 2.2, 6.0},
       {0, 0, 0, 0, 0, 0, 0.45, 0.45, 1, 1, 1, 1, 1, 1}, {3},
       {-0x1.4p+1, 0x1.399999999999ap+2, 0x1.5p+0, 0x1.319999999999ap+2, 0x1.26db6db6db6dap+1,
        0x1.e0ea0ea0ea0e8p+1, 0x1.3507507507507p+1, 0x1.601d41d41d41cp+1, 0x1.387058f1143p+1,
        0x1.02978d4fdf3b6p+1, 0x1.3a80e2913b824p+1, 0x1.7424a143ef61bp+0, 0x1.f7004ea4a8c16p+0,
        0x1.0ce524565dfap-4, -0x1.c87e4619a1166p-3, -0x1.f19dee183993ep+0, 0x1.6510b4b12e66ep-1,
        -0x1.6f64d1f302844p-1, 0x1.45ac53171cf6ep+0, 0x1.32d593bfa25fcp-3, 0x1.6249249249245p-1,
        0x1.6be2be2be2bdep-3, -0x1.4cccccccccccap+0, -0x1.76db6db6db6d8p-1,
        -0x1.5666666666666p+1, -0x1.2p-1, 0x1.199999999999ap+1, 0x1.8p+2}},
      // The stable method, called directly (whichever method raise_degree would take): the
      // refinement at every interior value, the chains, and each new point's sum of share *
      // point over its window's values, the first term set and the others added. share =
      // c / p is one division and p no power of two, so c * (1 / p) or (point * c) / p in
      // its place changes every row too. GCC fuses the insertion blend a * x + (1 - a) * y
      // into fma(a, x, (1 - a) * y), "GCC's form" below, and the sum into
      // fma(share, point, sum).
      // Degree 4 by 1 over 0.3, 0.45 and a double 0.7: the cost estimate takes one class
      // (the chains refined from the input), and the chains of 0.3 and 0.45 each insert the
      // other's new copy; 0.7's is the input. Fuses: the insertion
      // blends (GCC's form changes 5 of the 13 values, the other 3) and the sum (changes 5);
      // GCC's forms together 8. c * (1 / 5) changes 3, (point * c) / 5 changes 4.
      {Worker::StableRaise, "stable method, degree 4 by 1, chains from the input", 4, 1,
       {1.3, 3.2, 5.6, 2.5, -0.6, 5.5, 2.8, -2.5, 4.1},
       {0, 0, 0, 0, 0, 0.3, 0.45, 0.7, 0.7, 1, 1, 1, 1, 1}, {1},
       {0x1.4cccccccccccdp+0, 0x1.68f5c28f5c29p+1, 0x1.0a3d70a3d70a4p+2, 0x1.3a2608c6f2d58p+2,
        0x1.cdb6db6db6db6p+1, 0x1.208c6f2d593cp+0, 0x1.ab277f44c1194p-4, 0x1.941d41d41d41ep+0,
        0x1.2ed3fb366445bp+2, 0x1.b1cdbb1cdbb1ep+1, 0x1.5c28f5c28f5c2p-1, -0x1.2e147ae147ae2p+0,
        0x1.0666666666666p+2}},
      // Degree 6 by 1 over 0.2, 0.35, 0.6, 0.8: the cost estimate sorts the values into
      // three classes; each base is the curve refined at the other two classes' values, and
      // the chains of 0.2 and 0.8 (class 0) insert each other's new copy into theirs. The
      // sum of a window takes its first and last value's terms first, then those inside by
      // class. A build with -ffp-contract=fast -mfma (GCC's forms of the blends and of the
      // sum) changes 7 of the 16 values; c * (1 / 7) changes 2.
      {Worker::StableRaise, "stable method, degree 6 by 1, chains from three bases", 6, 1,
       {-5.1, -2.5, 4.6, 2.1, -3.4, 4.7, 4, -5.8, 2.9, 0.4, -2},
       {0, 0, 0, 0, 0, 0, 0, 0.2, 0.35, 0.6, 0.8, 1, 1, 1, 1, 1, 1, 1}, {1},
       {-0x1.4666666666666p+2, -0x1.6f8af8af8af8ap+1, 0x1.97829cbc14e64p-2,
        0x1.d834f105ebcc7p+1, 0x1.69f15f15f15f1p+1, 0x1.31714a47d7b11p-2, -0x1.16eddc4e68bd6p-1,
        0x1.6fc7f8fa70eecp+0, 0x1.982940a88569ap+1, 0x1.240f819bf0c94p+1, -0x1.6238a972f5b54p+0,
        -0x1.7bee83d48c0dbp+0, 0x1.3117117117118p+0, 0x1.4af8af8af8af9p+0, 0x1.d41d41d41d42p-5,
        -0x1p+1}},
      // Degree 4 by 2 over 0.3, 0.45, 0.7, the second step on the first's output: the cost
      // estimate takes two classes in step 1 (p = 5) and refines step 2's chains (p = 6)
      // from its input. A build with -ffp-contract=fast -mfma changes 10 of the 16 values;
      // c * (1 / p) changes 6.
      {Worker::StableRaise, "stable method, degree 4 by 2, two bases then the input", 4, 1,
       {5.8, -4.3, 4.2, -1.2, 1.4, -5.4, 1.3, 5.9}, {0, 0, 0, 0, 0, 0.3, 0.45, 0.7, 1, 1, 1, 1, 1},
       {2},
       {0x1.7333333333333p+2, -0x1.ddddddddddde2p-1, -0x1.5c28f5c28f5c3p+0,
        0x1.35ccf66900298p-2, 0x1.13f1c3be1f99dp+1, 0x1.36ec91680d3dp+0, 0x1.e10cd4d327299p-2,
        0x1.d8cba134f4948p-7, 0x1.d3b242749c50fp-4, -0x1.0fc72855437fep-2,
        -0x1.549ca14230ab1p+0, -0x1.790b2b3153cdcp+1, -0x1.a35068a61083ep+0,
        0x1.28a6528a6528p-3, 0x1.6aaaaaaaaaaacp+1, 0x1.799999999999ap+2}},
  };
  return cases;
}

int control_points(const Case& c) { return static_cast<int>(c.K.size()) - c.d - 1; }

std::vector<double> basis(const Case& c) {
  const double u = c.argument[0];
  const int s = locate_span(control_points(c) - 1, c.d, u, c.K.data());
  std::vector<double> N(c.d + 1);
  basis_values(s, u, c.d, c.K.data(), N.data());
  return N;
}

std::vector<double> points(const Case& c) {
  const int nu = static_cast<int>(c.argument.size());
  std::vector<double> R(static_cast<size_t>(c.dim) * nu);  // dim x nu
  evaluate_curve(c.d, c.P.data(), c.dim, control_points(c), c.K.data(), c.argument.data(), nu,
                 R.data());
  return R;
}

std::vector<double> refined(const Case& c) {
  const int nc = control_points(c);
  const int nx = static_cast<int>(c.argument.size());
  std::vector<double> Q(static_cast<size_t>(c.dim) * (nc + nx));  // dim x (nc + nx)
  std::vector<double> Kr(c.K.size() + nx);
  refine_knots(c.d, c.P.data(), c.dim, nc, c.K.data(), static_cast<int>(c.K.size()),
               c.argument.data(), nx, Q.data(), Kr.data());
  return Q;
}

std::vector<double> raised(const Case& c) {
  const int nc = control_points(c);
  const int nk = static_cast<int>(c.K.size());
  const int t = static_cast<int>(c.argument[0]);
  EXPECT_EQ(raise_path(c.d, c.P.data(), c.dim, nc, c.K.data(), t), RaisePath::Sweep)
      << "the row's premise: the worker takes the sweep";
  std::vector<double> Q(static_cast<size_t>(c.dim) * nc * (t + 1));  // room for dim x nc(t+1)
  std::vector<double> Kh(static_cast<size_t>(nk) * (t + 1));
  int nh = -1;
  raise_degree(c.d, c.P.data(), c.dim, nc, c.K.data(), nk, t, &nh, Q.data(), Kh.data());
  Q.resize(static_cast<size_t>(c.dim) * (nh + 1));
  return Q;
}

std::vector<double> stable_raised(const Case& c) {
  const int nc = control_points(c);
  const int t = static_cast<int>(c.argument[0]);
  std::vector<double> Q(static_cast<size_t>(c.dim) * nc * (t + 1));  // room for dim x nc(t+1)
  std::vector<double> Kh(c.K.size() * (t + 1));
  const int nh = stable_raise(c.d, c.P.data(), c.dim, nc, c.K.data(), t, Q.data(), Kh.data());
  Q.resize(static_cast<size_t>(c.dim) * (nh + 1));
  return Q;
}

std::vector<double> run(const Case& c) {
  switch (c.worker) {
    case Worker::Basis: return basis(c);
    case Worker::Curvepoint: return points(c);
    case Worker::Curverefine: return refined(c);
    case Worker::Curveraise: return raised(c);
    case Worker::StableRaise: return stable_raised(c);
  }
  return {};
}

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::string hex(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

void expect_rows_of(Worker worker) {
  for (const Case& c : table()) {
    if (c.worker != worker) continue;
    SCOPED_TRACE(c.what);
    const std::vector<double> got = run(c);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(bits(got[i]) == bits(c.expected[i]))
          << "value " << i << ": " << hex(got[i]) << ", expected " << hex(c.expected[i]);
  }
}

using OperationOrder = AllocatorTest;

TEST_F(OperationOrder, KernelBasisValues) { expect_rows_of(Worker::Basis); }
TEST_F(OperationOrder, CurvepointSums) { expect_rows_of(Worker::Curvepoint); }
TEST_F(OperationOrder, CurverefineBlends) { expect_rows_of(Worker::Curverefine); }
TEST_F(OperationOrder, CurveraiseSweep) { expect_rows_of(Worker::Curveraise); }
TEST_F(OperationOrder, CurveraiseStableMethod) { expect_rows_of(Worker::StableRaise); }

// The worker's points (or the stable method's alone) for dim x nc points P over K by t.
std::vector<double> raise_points(int d, const std::vector<double>& P, int dim,
                                 const std::vector<double>& K, int t, bool stable_alone) {
  const int nc = static_cast<int>(P.size()) / dim;
  const int nk = static_cast<int>(K.size());
  std::vector<double> Q(P.size() * (t + 1));
  std::vector<double> Kh(K.size() * (t + 1));
  int nh = -1;
  if (stable_alone)
    nh = stable_raise(d, P.data(), dim, nc, K.data(), t, Q.data(), Kh.data());
  else
    raise_degree(d, P.data(), dim, nc, K.data(), nk, t, &nh, Q.data(), Kh.data());
  Q.resize(static_cast<size_t>(dim) * (nh + 1));
  return Q;
}

// Points beyond the trusted scale are raised by the stable method on P times 2^-64, and
// points below 2^-900 by the method chosen on P times 2^900, each result scaled back.
// Where no value leaves the normal range either way, the scaled call gives the bits of the
// unscaled one times the same power of two: of the method chosen for P below 2^-900, of
// the stable method beyond the trusted scale.
TEST_F(OperationOrder, CurveraiseScaledPathsKeepTheUnscaledBits) {
  const Case* quintic = nullptr;
  for (const Case& c : table())
    if (std::string(c.what) == "planar quintic over a double 0.45 raised by 3") quintic = &c;
  ASSERT_NE(quintic, nullptr);
  std::vector<double> close_P;
  for (int i = 1; i <= 8; ++i) close_P.push_back(std::sin(i));
  const std::vector<double> close_K = {0, 0, 0, 0, 0, 0, 0.65, 0.655, 1, 1, 1, 1, 1, 1};
  struct Row {
    const char* what;
    int d, dim;
    std::vector<double> P, K;
    int t;
    RaisePath unscaled;  // the method the unscaled call takes
    int exponent;
  };
  const Row rows[] = {
      {"the quintic's sweep, below 2^-900", 5, 2, quintic->P, quintic->K, 3, RaisePath::Sweep,
       -905},
      {"the quintic beyond the trusted scale", 5, 2, quintic->P, quintic->K, 3, RaisePath::Sweep,
       1010},
      {"close knots, degree 5: the stable method, below 2^-900", 5, 1, close_P, close_K, 2,
       RaisePath::Stable, -905},
      {"close knots, degree 5, beyond the trusted scale", 5, 1, close_P, close_K, 2,
       RaisePath::Stable, 1010},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int nc = static_cast<int>(row.P.size()) / row.dim;
    ASSERT_EQ(raise_path(row.d, row.P.data(), row.dim, nc, row.K.data(), row.t), row.unscaled);
    const bool large = row.exponent > 0;
    const std::vector<double> unscaled =
        raise_points(row.d, row.P, row.dim, row.K, row.t, large);
    // The premise that tells the methods apart where the sweep is chosen: their bits differ.
    if (row.unscaled == RaisePath::Sweep) {
      EXPECT_NE(raise_points(row.d, row.P, row.dim, row.K, row.t, true),
                raise_points(row.d, row.P, row.dim, row.K, row.t, false));
    }
    std::vector<double> P = row.P;
    double largest = 0.0;
    for (double& x : P) {
      x = std::ldexp(x, row.exponent);
      largest = std::max(largest, std::fabs(x));
    }
    ASSERT_TRUE(large ? largest > kTrustedScale : largest < kSmallScale) << "the scaled path";
    const std::vector<double> scaled = raise_points(row.d, P, row.dim, row.K, row.t, false);
    ASSERT_EQ(scaled.size(), unscaled.size());
    for (size_t i = 0; i < scaled.size(); ++i)
      EXPECT_TRUE(bits(scaled[i]) == bits(std::ldexp(unscaled[i], row.exponent)))
          << "value " << i << ": " << hex(scaled[i]) << ", expected 2^" << row.exponent
          << " times " << hex(unscaled[i]);
  }
}

}  // namespace
