// Curves shared by the tests of every plug-in.
#pragma once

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

inline Curve cubic_3d() {
  return {3, 3, 8,
          {0, 0, 0, 1, 3, -1, 3, 4, 2, 5, 1, 0, 6, 2, -2, 8, 5, 1, 9, 0, 3, 11, 2, 0},
          {0, 0, 0, 0, 0.5, 1, 1, 2.25, 3, 3, 3, 3}};
}

}  // namespace fixture
