// The calls the entry tests make: their arguments, and the rows of rejection tables.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "standin_host.h"
#include "support/fixtures.h"

namespace entry {

// Argument positions; every plug-in takes (d, P, K) and then, but for curvediff, its own.
enum Slot { kDegree = 0, kPoints = 1, kKnots = 2, kFourth = 3 };

// The arguments of one call, owned here, in the plug-in's order.
struct Args {
  Args(standin::Array d, standin::Array P, standin::Array K, standin::Array fourth = nullptr) {
    arrays.push_back(std::move(d));
    arrays.push_back(std::move(P));
    arrays.push_back(std::move(K));
    if (fourth) arrays.push_back(std::move(fourth));
  }

  std::vector<const mxArray*> all() const {
    std::vector<const mxArray*> argv;
    for (const standin::Array& a : arrays) argv.push_back(a.get());
    return argv;
  }
  const mxArray* operator[](int slot) const { return arrays[slot].get(); }

  // The same call with one argument replaced, by any array or by a row of values.
  Args with(int slot, standin::Array replacement) && {
    arrays[slot] = std::move(replacement);
    return std::move(*this);
  }
  Args with_row(int slot, const std::vector<double>& values) && {
    return std::move(*this).with(slot, standin::row(values));
  }

  std::vector<standin::Array> arrays;
};

// The curve's degree, its dim x nc control points and its knots as a row, then the
// plug-in's own argument if it takes one.
inline Args curve_args(const fixture::Curve& c, standin::Array fourth = nullptr) {
  return {standin::scalar(c.d), standin::matrix(c.dim, c.nc, c.P), standin::row(c.K),
          std::move(fourth)};
}

// One row of a rejection table: a call and the error it must end on.
struct Rejection {
  std::string what;
  Args args;
  std::string id;
  std::string message;
};

}  // namespace entry
