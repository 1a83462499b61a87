// SPDX-License-Identifier: BSD-3-Clause
// The workers' results on non-dyadic data, bit for bit, as their written operation order
// gives them; and the floating-point flags of every build.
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

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/basis.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curverefine/refine_knots.h"
#include "support/allocator_test.h"

namespace {

enum class Worker { Basis, Curvepoint, Curverefine, Curveraise };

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
  std::vector<double> Q(static_cast<size_t>(c.dim) * nc * (t + 1));  // room for dim x nc(t+1)
  std::vector<double> Kh(static_cast<size_t>(nk) * (t + 1));
  int nh = -1;
  raise_degree(c.d, c.P.data(), c.dim, nc, c.K.data(), nk, t, &nh, Q.data(), Kh.data());
  Q.resize(static_cast<size_t>(c.dim) * (nh + 1));
  return Q;
}

std::vector<double> run(const Case& c) {
  switch (c.worker) {
    case Worker::Basis: return basis(c);
    case Worker::Curvepoint: return points(c);
    case Worker::Curverefine: return refined(c);
    case Worker::Curveraise: return raised(c);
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

// ---- The flags that fix the operation order, in every build ------------------------

// The source tree, as the build names it (SOURCE_DIR), with a trailing slash.
std::string source_root() { return SOURCE_DIR "/"; }

// The lines of the file that hold marker, outside comment lines (# or %).
std::vector<std::string> lines_with(const std::string& file, const std::string& marker) {
  std::ifstream in(source_root() + file);
  EXPECT_TRUE(in.good()) << "cannot read " << source_root() + file;
  std::vector<std::string> found;
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#' || line[first] == '%') continue;
    if (line.find(marker) != std::string::npos) found.push_back(line);
  }
  return found;
}

// The options of line that decide whether a compiler may fuse or reorder floating-point
// operations, in order: -ffp-*, -Ofast, every -f...math... option, and MSVC's /fp:*.
std::vector<std::string> floating_point_flags(std::string line) {
  for (char& ch : line)
    if (ch == '\'' || ch == '"' || ch == '(' || ch == ')') ch = ' ';
  std::istringstream words(line);
  std::vector<std::string> flags;
  for (std::string w; words >> w;) {
    const bool gnu = w.rfind("-ffp-", 0) == 0 || w.rfind("-Ofast", 0) == 0 ||
                     (w.rfind("-f", 0) == 0 && w.find("math") != std::string::npos);
    if (gnu || w.rfind("/fp:", 0) == 0) flags.push_back(w);
  }
  return flags;
}

// CMake (plug-ins, tests, benchmarks), build_plugins.m (Octave's mex, MATLAB's mex with
// GCC or Clang, and with MSVC) and the package's Makefile (pkg install) each name the
// flags once. Last one wins with GCC and Clang, so -fno-fast-math comes first: it must not
// undo the contraction setting.
TEST_F(OperationOrder, BuildFlagsAgree) {
  const std::vector<std::string> gnu = {"-fno-fast-math", "-ffp-contract=off"};
  const struct {
    const char* file;
    const char* marker;
    std::vector<std::string> flags;
  } builds[] = {
      {"CMakeLists.txt", "add_compile_options(-O2", gnu},
      {"toolbox/build_plugins.m", "setenv('CXXFLAGS', '", gnu},
      {"toolbox/build_plugins.m", "'CXXFLAGS=$CXXFLAGS", gnu},
      {"toolbox/build_plugins.m", "'COMPFLAGS=$COMPFLAGS", {"/fp:strict"}},
      {"package/Makefile.src", "CXXFLAGS=", gnu},
  };
  for (const auto& b : builds) {
    SCOPED_TRACE(::testing::Message() << b.file << ", the line with " << b.marker);
    const std::vector<std::string> lines = lines_with(b.file, b.marker);
    ASSERT_EQ(lines.size(), 1u) << "the flag line moved: update this test with it";
    EXPECT_EQ(floating_point_flags(lines[0]), b.flags) << lines[0];
  }
}

}  // namespace
