// SPDX-License-Identifier: BSD-3-Clause
// The calls the entry tests make: their arguments, the rows of the rejection tables, and
// the generated rows that every entry must reject alike: an argument of another class, a
// scalar argument of another shape or out of range.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "standin_host.h"
#include "support/fixtures.h"
#include "support/numbers.h"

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

// c's control points one row per point, as plot and spline take them: an nc x dim matrix.
inline standin::Array points_as_rows(const fixture::Curve& c) {
  std::vector<double> T(c.P.size());
  for (int i = 0; i < c.nc; ++i)
    for (int k = 0; k < c.dim; ++k) T[k * c.nc + i] = c.P[i * c.dim + k];
  return standin::matrix(c.nc, c.dim, T);
}

// c's knots times s.
inline standin::Array scaled_knots(const fixture::Curve& c, double s) {
  std::vector<double> K = c.K;
  for (double& k : K) k *= s;
  return standin::row(K);
}

// One row of a rejection table: a call and the error it must end on.
struct Rejection {
  std::string what;
  Args args;
  std::string id;
  std::string message;
};

// An argument as the messages name it, and for a scalar the kind of the identifier its
// value errors carry (none for a matrix).
struct Argument {
  const char* name;
  const char* scalar_kind;
};

// Each plug-in's arguments, in order.
inline std::vector<Argument> arguments_of(const std::string& plugin) {
  std::vector<Argument> a = {
      {"degree", "degree"}, {"control points", nullptr}, {"knot vector", nullptr}};
  if (plugin == "curvepoint") a.push_back({"parameters", nullptr});
  if (plugin == "curverefine") a.push_back({"new knots", nullptr});
  if (plugin == "curveraise") a.push_back({"increment", "increment"});
  return a;
}

// The valid call's arguments, checked against the plug-in's list; empty when they differ.
inline std::vector<Argument> checked_arguments(const std::string& plugin, Args (*valid)()) {
  std::vector<Argument> arguments = arguments_of(plugin);
  if (valid().arrays.size() == arguments.size()) return arguments;
  ADD_FAILURE() << "the valid call of " << plugin << " does not take its arguments";
  return {};
}

// An array of a class other than real, full double, and that class as a message names it.
struct OtherClass {
  std::string name;
  standin::Array array;
};

// One array rows x cols of every class the stand-in makes but a real, full double.
inline std::vector<OtherClass> other_classes(std::size_t rows, std::size_t cols) {
  std::vector<OtherClass> all;
  for (standin::Kind kind : standin::kKinds)
    if (kind != standin::Kind::Double)
      all.push_back({standin::class_name(kind), standin::of_kind(kind, rows, cols)});
  all.push_back({"complex double", standin::complex_matrix(rows, cols)});
  all.push_back({"sparse double", standin::sparse_matrix(rows, cols)});
  return all;
}

// The shape of the valid argument, and 1 x 1 where that differs: a scalar where a
// matrix goes shows that the class is judged before the size.
inline std::vector<std::pair<std::size_t, std::size_t>> shapes_of(const mxArray* valid) {
  std::vector<std::pair<std::size_t, std::size_t>> shapes = {
      {standin::rows(valid), standin::cols(valid)}};
  if (shapes[0] != std::make_pair(std::size_t{1}, std::size_t{1})) shapes.push_back({1, 1});
  return shapes;
}

// Every argument of the valid call in turn replaced by an array of each other class:
// the call must end on <plugin>:class, naming the argument and the class.
inline std::vector<Rejection> wrong_class_rejections(const std::string& plugin, Args (*valid)()) {
  const std::vector<Argument> arguments = checked_arguments(plugin, valid);
  std::vector<Rejection> rows;
  for (int slot = 0; slot < static_cast<int>(arguments.size()); ++slot) {
    const Argument& a = arguments[slot];
    const std::string message = std::string(a.name) + " must be a real, full double " +
                                (a.scalar_kind ? "scalar" : "matrix") + ", got ";
    for (const auto& [r, c] : shapes_of(valid()[slot])) {
      const std::string shape = ", " + std::to_string(r) + "x" + std::to_string(c);
      for (OtherClass& other : other_classes(r, c))
        rows.push_back({other.name + " " + a.name + shape,
                        valid().with(slot, std::move(other.array)), plugin + ":class",
                        message + other.name});
    }
  }
  return rows;
}

// Every scalar argument of the valid call in turn replaced by what it must not be: no
// value or more than one, NaN, an infinity, a value outside int once truncated toward zero.
// The call must end on <plugin>:<the argument's kind>.
inline std::vector<Rejection> scalar_rejections(const std::string& plugin, Args (*valid)()) {
  using numbers::kInf, numbers::kNaN;
  const std::pair<std::size_t, std::size_t> shapes[] = {{0, 0}, {1, 0}, {1, 2}, {2, 1}};
  const std::pair<double, const char*> values[] = {
      {kNaN, "NaN"}, {kInf, "Inf"}, {-kInf, "-Inf"}, {2147483648.0, "2147483648"},
      {-2147483649.0, "-2147483649"}, {3e9, "3e+09"}};
  const std::vector<Argument> arguments = checked_arguments(plugin, valid);
  std::vector<Rejection> rows;
  for (int slot = 0; slot < static_cast<int>(arguments.size()); ++slot) {
    const Argument& a = arguments[slot];
    if (!a.scalar_kind) continue;
    const std::string name = a.name;
    const std::string id = plugin + ":" + a.scalar_kind;
    const double x = standin::values(valid()[slot])[0];
    for (const auto& [r, c] : shapes) {
      const std::string shape = std::to_string(r) + "x" + std::to_string(c);
      rows.push_back({name + " " + shape,
                      valid().with(slot, standin::matrix(r, c, std::vector<double>(r * c, x))), id,
                      name + " must be a scalar, got a " + shape + " matrix"});
    }
    for (const auto& [value, shown] : values)
      rows.push_back({name + " " + shown, valid().with(slot, standin::scalar(value)), id,
                      name + " must be finite and from -2147483648 to 2147483647 once truncated "
                      "toward zero, got " + shown});
  }
  return rows;
}

}  // namespace entry
