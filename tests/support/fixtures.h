// SPDX-License-Identifier: BSD-3-Clause
// Curves shared by the tests of every plug-in.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace fixture {

struct Curve {
  int d;
  int dim;
  int nc;
  std::vector<double> P;  // dim x nc, column-major
  std::vector<double> K;  // nc + d + 1 knots
};

// The same knots and control-point count with no coordinates: P is 0 x nc.
inline Curve without_coordinates(Curve c) {
  c.dim = 0;
  c.P.clear();
  return c;
}

// The same curve over its knots mapped onto [-1, 1].
inline Curve symmetric(Curve c) {
  const double low = c.K.front();
  const double width = c.K.back() - low;
  for (double& k : c.K) k = 2 * (k - low) / width - 1;
  return c;
}

// ---- Curves of the documented examples, with the results the help gives ------------

// The planar quadratic of curvepoint's example: its points at 0, 0.5, 1 and 3 are
// (0, 0), (1, 1.625), (2, 2.5) and (5, 0).
inline Curve quadratic() {
  return {2, 2, 5, {0, 0, 1, 2, 3, 3, 4, 1, 5, 0}, {0, 0, 0, 1, 2, 3, 3, 3}};
}

// The quadratic arc of curvediff's example: derivative Q = (2, 4), (2, -4), KD = 0 0 1 1.
// Inserting 0.5 (a curverefine host test) gives (0, 0), (0.5, 1), (1.5, 1), (2, 0).
inline Curve arc() { return {2, 2, 3, {0, 0, 1, 2, 2, 0}, {0, 0, 0, 1, 1, 1}}; }

// The planar cubic with one simple interior knot of curverefine's and curveraise's
// examples (inserting 0.5 three times, raising by 1).
inline Curve cubic_one_knot() {
  return {3, 2, 5, {0, 0, 1, 2, 2, 3, 3, 1, 4, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}};
}

// ---- Curves of the plug-ins' worked host tests, shared with the fuzz seeds ---------

// curvepoint's degree-1 case: the polyline (0, 0), (1, 1), (2, 0) over [0, 2].
inline Curve polyline() { return {1, 2, 3, {0, 0, 1, 1, 2, 0}, {0, 0, 1, 2, 2}}; }

// curvepoint's degree-0 case: the steps 10, 20, 30 on [0, 1), [1, 2), [2, 3].
inline Curve steps() { return {0, 1, 3, {10, 20, 30}, {0, 1, 2, 3}}; }

// curvediff's uneven case: derivative 2 / 0.3 * 1, 4, 2 / 0.7 * 1 (20/3, 4, 20/7).
inline Curve uneven_quadratic() { return {2, 1, 4, {0, 1, 3, 4}, {0, 0, 0, 0.3, 1, 1, 1}}; }

// curvediff's one-segment case: derivative (1.5, 3) over [0, 2].
inline Curve line_segment() { return {1, 2, 2, {0, 0, 3, 6}, {0, 0, 2, 2}}; }

// curvediff's zero-length span: knot 0.5 twice at degree 1, derivative point 2 is
// (NaN, Inf) and the others (4, 2) and (6, 0).
inline Curve double_knot_line() {
  return {1, 2, 4, {0, 0, 2, 1, 2, 3, 5, 3}, {0, 0, 0.5, 0.5, 1, 1}};
}

// curverefine's degree-0 case: inserting 0.25 doubles the first step, (1, 1, 2).
inline Curve two_steps() { return {0, 1, 2, {1, 2}, {0, 0.5, 1}}; }

// curveraise's quadratic Bezier segment: raised by 1, (0, 0), (2, 4), (5, 5) and (9, 3),
// over 3.
inline Curve quadratic_segment() { return {2, 2, 3, {0, 0, 1, 2, 3, 1}, {0, 0, 0, 1, 1, 1}}; }

// curveraise's quartic with one interior knot 0.25, the case that reaches the bet blend.
inline Curve quartic_one_knot() {
  return {4, 2, 6, {0, 0, 1, 2, 2, 3, 3, 1, 4, 0, 5, 2}, {0, 0, 0, 0, 0, 0.25, 1, 1, 1, 1, 1}};
}

// curveraise's cubic whose interior knot 0.5 stands d = 3 times.
inline Curve cubic_full_knot() {
  return {3, 2, 7, {0, 0, 1, 2, 2, 3, 3, 1, 4, 0, 5, 2, 6, 0},
          {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}};
}

// ---- Hand-picked curves of no documented example -----------------------------------

// The cubic with a double knot: clamped, its interior knot 1 doubled (only C1 there), its
// other interior knots uneven, integer control points; in 2-D and in 3-D. Picked by hand
// for these tests. The host tests of curvediff and curverefine (their help files) and the
// demo (toolbox/curvedemo.m) use the 2-D one, written out as
//   P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2],  K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3].
inline Curve cubic_2d() {
  return {3, 2, 8,
          {0, 0, 1, 3, 3, 4, 5, 1, 6, 2, 8, 5, 9, 0, 11, 2},
          {0, 0, 0, 0, 0.5, 1, 1, 2.25, 3, 3, 3, 3}};
}

inline Curve cubic_3d() {
  return {3, 3, 8,
          {0, 0, 0, 1, 3, -1, 3, 4, 2, 5, 1, 0, 6, 2, -2, 8, 5, 1, 9, 0, 3, 11, 2, 0},
          {0, 0, 0, 0, 0.5, 1, 1, 2.25, 3, 3, 3, 3}};
}

// ---- Curves for curveraise's choice of method --------------------------------------

// The close-knot curve: P = sin(1:d+3) (one coordinate), interior knots 0.65 and 0.655,
// on which the published sweep loses accuracy from moderate degrees on.
inline Curve close_knots(int d) {
  Curve c{d, 1, d + 3, {}, std::vector<double>(d + 1, 0.0)};
  for (int i = 1; i <= d + 3; ++i) c.P.push_back(std::sin(static_cast<double>(i)));
  c.K.insert(c.K.end(), {0.65, 0.655});
  c.K.insert(c.K.end(), d + 1, 1.0);
  return c;
}

// A planar Bezier segment of degree d: no interior knot, so the sweep removes nothing.
inline Curve bezier(int d) {
  Curve c{d, 2, d + 1, {}, std::vector<double>(d + 1, 0.0)};
  for (int i = 0; i <= d; ++i) c.P.insert(c.P.end(), {std::cos(i * 0.3), std::sin(i * 0.7)});
  c.K.insert(c.K.end(), d + 1, 1.0);
  return c;
}

// The blocks curveraise's worker takes, as the index of each block's allocation in the
// order of release. Where the sweep is tried with its bound: the bounds' block (0), then
// the sweep's one block (its weights, segments and ratios), released first, then the
// bounds'; where the sweep runs alone (it removes nothing), its block alone. Then, where
// the sweep's bound went above the promise or the sweep was not tried, the stable method's
// one block, or nothing where it copies P and K (an increment of 0).
enum class RaiseMethod { Sweep, Stable, Copy };
inline std::vector<std::size_t> raise_blocks(bool tried, RaiseMethod method) {
  std::vector<std::size_t> order;
  const std::size_t sweep = tried ? 1 : 0;
  if (tried || method == RaiseMethod::Sweep) order.push_back(sweep);
  if (tried) order.push_back(0);
  if (method == RaiseMethod::Stable) order.push_back(tried ? 2 : 0);
  return order;
}

}  // namespace fixture

// ---- Random curves for property tests ----------------------------------------------

namespace fixture {

// A curve of degree min_degree..max_degree, 1..3 coordinates, d + 1..d + 8 control points
// with coordinates in [-10, 10], and knots on a grid of quarters over [0, 4], clamped or
// not, with a non-empty parameter range K[d] < K[nc]. No value stands more than d times
// among K[1..nk-2] (so every span of d + 1 knots has positive length), or d + 1 times
// when breaks are allowed (the curve may then jump at an interior knot).
inline Curve random_curve(std::mt19937& rng, int min_degree, int max_degree, bool breaks) {
  std::uniform_int_distribution<int> degree(min_degree, max_degree);
  std::uniform_int_distribution<int> extra(1, 8);
  std::uniform_int_distribution<int> coords(1, 3);
  std::uniform_int_distribution<int> quarter(0, 16);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
  Curve c;
  c.d = degree(rng);
  c.nc = c.d + extra(rng);
  c.dim = coords(rng);
  for (int i = 0; i < c.dim * c.nc; ++i) c.P.push_back(coordinate(rng));
  const bool clamped = rng() % 2 == 0;
  const int most = breaks ? c.d + 1 : c.d;
  for (;;) {
    c.K.clear();
    for (int i = 0; i < c.nc + c.d + 1; ++i) c.K.push_back(quarter(rng) * 0.25);
    std::sort(c.K.begin(), c.K.end());
    if (clamped) {
      std::fill(c.K.begin(), c.K.begin() + c.d + 1, c.K[c.d]);
      std::fill(c.K.begin() + c.nc, c.K.end(), c.K[c.nc]);
    }
    bool fits = c.K[c.d] < c.K[c.nc];
    for (int i = 2, run = 1; i < c.nc + c.d && fits; ++i) {
      run = c.K[i] == c.K[i - 1] ? run + 1 : 1;
      fits = run <= most;
    }
    if (fits) return c;
  }
}

}  // namespace fixture
