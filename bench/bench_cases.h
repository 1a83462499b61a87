// SPDX-License-Identifier: BSD-3-Clause
// The benchmark cases as host_bench('cases', ...) writes them (bench/write_host_cases.m).
#pragma once

#include <string>
#include <vector>

// One case of CASE_DIR, written by host_bench('cases', ...):
//   CASE_DIR/index.txt   one line per case, in table order: its id and its plug-in
//   CASE_DIR/<id>.case   raw doubles: d, dim, nc, nk, nu, step, m, t, then P (dim x nc,
//                        column-major), K (nk values), U (nu values)
// U is the parameters (curvepoint) or the new knots (curverefine), t the increment
// (curveraise). m > 0 says how much of the case a peer that is slow at it runs: the
// calls of one parameter each (curvepoint), the first m new knots, one a call
// (curverefine), or the curve's first m control points (curveraise), its time scaled to
// the whole case. step is the sampling of the result that scipy_bench.py checks.
struct BenchCase {
  std::string id, plugin;
  int d = 0, dim = 0, nc = 0, step = 1, m = 0, t = 0;
  std::vector<double> P, K, U;
};

// Every case of CASE_DIR in index order; throws std::runtime_error naming a file that is
// missing or short.
std::vector<BenchCase> read_cases(const std::string& case_dir);

// The curve made of c's first m control points: its knots are c's first m, then d + 1
// copies of c's m-th knot, so that it is clamped at both ends. Needs d < m <= nc and the
// m-th knot above the (m-1)-th.
BenchCase curve_prefix(const BenchCase& c, int m);
