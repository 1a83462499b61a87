// Curves shared by the tests of every plug-in.
#pragma once

#include <algorithm>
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

// The quadratic planar curve of the documented point-evaluation example: its points at
// 0, 0.5, 1 and 3 are (0, 0), (1, 1.625), (2, 2.5) and (5, 0).
inline Curve quadratic() {
  return {2, 2, 5, {0, 0, 1, 2, 3, 3, 4, 1, 5, 0}, {0, 0, 0, 1, 2, 3, 3, 3}};
}

// A clamped cubic whose interior knot 1 is doubled (only C1 there) and whose other
// interior knots are uneven; hand-picked integer control points, in 2-D and in 3-D.
inline Curve cubic_2d() {
  return {3, 2, 8,
          {0, 0, 1, 3, 3, 4, 5, 1, 6, 2, 8, 5, 9, 0, 11, 2},
          {0, 0, 0, 0, 0.5, 1, 1, 2.25, 3, 3, 3, 3}};
}

// The planar cubic with one simple interior knot of the documented refinement and
// elevation examples (inserting 0.5 three times, raising by 1).
inline Curve cubic_one_knot() {
  return {3, 2, 5, {0, 0, 1, 2, 2, 3, 3, 1, 4, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}};
}

inline Curve cubic_3d() {
  return {3, 3, 8,
          {0, 0, 0, 1, 3, -1, 3, 4, 2, 5, 1, 0, 6, 2, -2, 8, 5, 1, 9, 0, 3, 11, 2, 0},
          {0, 0, 0, 0, 0.5, 1, 1, 2.25, 3, 3, 3, 3}};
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
