// Shared by the fuzz targets: host arguments built from the fuzz bytes, and the checks
// every plug-in call must pass, whatever its input.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "standin_host.h"

namespace fuzz {

// A value from the ones that break arithmetic and the ones that make valid curves.
inline double value(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return in.ConsumeBool() ? 1e308 : -1e308;
    case 4: return in.ConsumeFloatingPoint<double>();
    case 5: return -in.ConsumeIntegralInRange<int>(0, 8);
    default: return in.ConsumeIntegralInRange<int>(0, 16) * 0.25;
  }
}

inline std::vector<double> values(FuzzedDataProvider& in, size_t count) {
  std::vector<double> v(count);
  for (double& x : v) x = value(in);
  return v;
}

// A clamped non-decreasing knot vector of nc + d + 1 values over [0, span].
inline std::vector<double> clamped_knots(FuzzedDataProvider& in, int nc, int d) {
  std::vector<double> K(static_cast<size_t>(nc + d + 1), 0.0);
  for (int i = d + 1; i <= nc; ++i) K[i] = K[i - 1] + in.ConsumeIntegralInRange<int>(0, 3) * 0.5;
  for (int i = nc + 1; i <= nc + d; ++i) K[i] = K[nc];
  return K;
}

// Sometimes replaces an argument by one the checks must reject: another class, complex,
// sparse, or sizes beyond int.
inline standin::Array maybe_wrong(FuzzedDataProvider& in, standin::Array arg) {
  using standin::Kind;
  switch (in.ConsumeIntegralInRange<int>(0, 40)) {
    case 0: return standin::of_kind(Kind::Int32, 1, 1);
    case 1: return standin::of_kind(Kind::Logical, 1, 3);
    case 2: return standin::of_kind(Kind::Char, 1, 2);
    case 3: return standin::of_kind(Kind::Cell, 1, 1);
    case 4: return standin::of_kind(Kind::FunctionHandle, 1, 1);
    case 5: return standin::complex_matrix(1, 2);
    case 6: return standin::sparse_matrix(2, 2);
    case 7: return standin::oversized(size_t{1} << 31, 1);
    case 8: return standin::oversized(1, (size_t{1} << 32) + 3);
    case 9: return standin::matrix(0, in.ConsumeIntegralInRange<size_t>(0, 4), {});
    default: return arg;
  }
}

// The result count and argument count of a call: mostly valid, sometimes not.
inline int result_count(FuzzedDataProvider& in, int max) {
  return in.ConsumeIntegralInRange<int>(0, 7) == 0 ? max + 1 : in.ConsumeIntegralInRange<int>(0, max);
}

inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// What every call must leave behind.
inline void check_call(const standin::Call& call) {
  if (call.slot_overrun) fail("a result was stored past the slots the host handed over");
  if (call.outstanding) fail("a block was not released");
  if (call.stray_arrays) fail("a created array was neither stored nor destroyed");
  if (!call.misuse.empty()) fail(call.misuse.front().c_str());
  if (call.failed && call.message.empty()) fail("an error without a message");
  if (!call.failed && !call.slots[0]) fail("slot 0 left empty");
}

// Every element of a successful result was written.
inline void check_written(const mxArray* result) {
  for (double x : standin::values(result))
    if (standin::unwritten(x)) fail("a result element was never written");
}

}  // namespace fuzz
