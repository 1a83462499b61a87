// SPDX-License-Identifier: BSD-3-Clause
// One plug-in call built from the fuzz bytes (format in fuzz_input.h), and the checks
// every call must pass whatever its input.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "support/random.h"
#include "plugins/curveraise/binomial.h"
#include "standin_host.h"

namespace fuzz {

// What the plug-in's last argument is, if it has one beyond (d, P, K).
enum class Extra { None, Parameters, NewKnots, Increment };

struct Plan {
  int nargs;        // the argument count the plug-in takes
  int max_results;  // the most results it gives
  Extra extra;
};

// Each plug-in's plan, the one place that says it.
struct PluginPlan {
  const char* plugin;
  Plan plan;
};
constexpr PluginPlan kPlans[] = {{"curvepoint", {4, 1, Extra::Parameters}},
                                 {"curvediff", {3, 2, Extra::None}},
                                 {"curverefine", {4, 2, Extra::NewKnots}},
                                 {"curveraise", {4, 2, Extra::Increment}}};

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline const Plan& plan_of(const std::string& plugin) {
  for (const PluginPlan& p : kPlans)
    if (plugin == p.plugin) return p.plan;
  fail("a plug-in without a plan");
}

// The ways structured mode breaks a valid call; the first kNone codes break nothing.
enum Break {
  kSwapKnots = 0, kSpecialKnot, kRaiseMultiplicity, kUnclamp, kKnotCount, kKnotShape,
  kDegree, kControlShape, kOversized, kWrongClass, kExtra, kArgumentCount, kManyDims,
  kBreakKinds
};
constexpr int kNone = kBreakKinds;  // codes kNone.. 2*kNone-1 leave the call valid

struct Input {
  std::vector<standin::Array> args;
  int nargs = 0;
  int nlhs = 0;
  int dim = 0;  // rows of the control points, for the result check (-1: not known)
};

inline standin::Array knots_as(int shape, const std::vector<double>& K) {
  switch (shape % 4) {
    case 0: return standin::column(K);
    case 1: {  // two rows
      std::vector<double> twice;
      for (double k : K) twice.insert(twice.end(), {k, k});
      return standin::matrix(2, K.size(), twice);
    }
    case 2: return standin::matrix(0, K.size(), {});
    default: return standin::matrix(1, 0, {});
  }
}

inline standin::Array wrong_class(int which) {
  using standin::Kind;
  switch (which % 8) {
    case 0: return standin::of_kind(Kind::Int32, 1, 1);
    case 1: return standin::of_kind(Kind::Logical, 1, 4);
    case 2: return standin::of_kind(Kind::Char, 1, 3);
    case 3: return standin::of_kind(Kind::Cell, 1, 1);
    case 4: return standin::of_kind(Kind::FunctionHandle, 1, 1);
    case 5: return standin::of_kind(Kind::Single, 2, 2);
    case 6: return standin::complex_matrix(1, 3);
    default: return standin::sparse_matrix(2, 3);
  }
}

// An argument whose rows or columns do not fit int. It holds no data: it must be
// rejected before anything reads it.
inline standin::Array oversized(int which) {
  const std::size_t big[] = {std::size_t{2147483648}, (std::size_t{1} << 32) + 1};
  const std::size_t n = big[which / 2 % 2];
  return which % 2 ? standin::oversized(1, n) : standin::oversized(n, 1);
}

// The argument's values with its columns moved to a third (and fourth) dimension: read
// flat, they would make a valid call, so only the dimension check can reject them.
inline standin::Array with_more_dims(int which, const standin::Array& flat) {
  const std::size_t r = standin::rows(flat.get());
  const std::size_t c = standin::cols(flat.get());
  const std::vector<double> v = standin::values(flat.get());
  if (which % 2 == 0) return standin::array_of({r, 1, c}, v);
  return standin::array_of({r, 1, 1, c}, v);
}

// A value in [lo, hi]: the one read when it lies there, else one spread over the range.
inline double within(Reader& in, double lo, double hi) {
  const double x = in.value();
  return x >= lo && x <= hi ? x : lo + std::fabs(std::fmod(x, 1.0)) * (hi - lo);
}

// The plug-in's own argument for a valid curve over [lo, hi].
inline standin::Array extra_argument(Reader& in, Extra extra, double lo, double hi) {
  switch (extra) {
    case Extra::Parameters: {
      std::vector<double> U(in.in_range(0, 24));
      for (double& u : U) u = within(in, lo, hi);
      return standin::row(U);
    }
    case Extra::NewKnots: {
      std::vector<double> X(in.in_range(0, 12));
      for (double& x : X) {
        x = within(in, lo, hi);
        if (std::isnan(x)) x = lo;
      }
      std::sort(X.begin(), X.end());
      return standin::row(X);
    }
    case Extra::Increment: return standin::scalar(in.in_range(0, 5));
    case Extra::None: break;
  }
  return standin::scalar(0);
}

// The plug-in's own argument broken: parameters outside, new knots unsorted or outside,
// an increment negative, huge or not a number.
inline standin::Array broken_extra(Reader& in, Extra extra, const standin::Array& valid) {
  std::vector<double> v = standin::values(valid.get());
  const double x = in.value();
  if (extra == Extra::Increment) {
    const double t[] = {-1, 95, 200, 1e9, 2147483647.0, x};
    return standin::scalar(t[in.byte() % 6]);
  }
  if (v.empty()) v.push_back(x);
  v[in.byte() % v.size()] = x;
  return standin::row(v);
}

inline Input structured(Reader& in, const Plan& plan) {
  Input call;
  call.nlhs = in.in_range(0, plan.max_results + 1);
  int d = in.in_range(0, 7);
  const int dim = in.in_range(0, 4);
  const int nc = d + 1 + in.in_range(0, 12);
  // Clamped knots: d + 1 copies of the start, non-negative steps, d + 1 copies of the end.
  std::vector<double> K(static_cast<std::size_t>(nc + d + 1), in.value());
  for (int i = d + 1; i <= nc; ++i) {
    double step = in.value();
    if (!(step >= 0 && step < 1e6)) step = 0.5;
    K[i] = K[i - 1] + step;
  }
  std::fill(K.begin() + nc, K.end(), K[nc]);
  standin::Array P = standin::matrix(dim, nc, in.values(static_cast<std::size_t>(dim) * nc));
  standin::Array X = extra_argument(in, plan.extra, K[d], K[nc]);
  standin::Array degree = standin::scalar(d);
  standin::Array knots;
  call.nargs = plan.nargs;
  call.dim = dim;

  const int kind = in.byte() % (2 * kNone);
  const int at = in.byte();
  const std::size_t nk = K.size();
  switch (kind) {
    case kSwapKnots:
      for (std::size_t i = at % (nk - 1), tries = 0; tries < nk; i = (i + 1) % (nk - 1), ++tries)
        if (K[i] != K[i + 1]) { std::swap(K[i], K[i + 1]); break; }
      break;
    case kSpecialKnot: K[at % nk] = special_value(in.byte()); break;
    case kRaiseMultiplicity: {
      const std::size_t from = at % nk;
      const std::size_t count = static_cast<std::size_t>(in.in_range(1, d + 2));
      for (std::size_t i = from + 1; i < nk && i <= from + count; ++i) K[i] = K[from];
      break;
    }
    case kUnclamp:
      if (at % 2) K[0] -= 0.5; else K[nk - 1] += 0.5;
      if (at % 4 >= 2 && d >= 1)
        std::swap(K[at % 2 ? d : nk - 1 - d], K[at % 2 ? d + 1 : nk - 2 - d]);
      break;
    case kKnotCount:
      if (at % 2) K.resize(nk - std::min<std::size_t>(nk, 1 + at % 3));
      else K.insert(K.end(), 1 + at % 3, K.back() + 1);
      break;
    case kKnotShape: knots = knots_as(at, K); break;
    case kDegree: {
      const double degrees[] = {d + 0.9, -0.5, -1.0, d + 1.0, d - 1.0, 1e10, in.value(), 0};
      degree = standin::scalar(degrees[at % 8]);
      break;
    }
    case kControlShape:
      P = at % 2 ? standin::matrix(dim, 0, {}) : standin::matrix(0, nc, {});
      call.dim = at % 2 ? dim : 0;
      break;
    case kOversized: call.dim = -1; break;
    case kWrongClass: call.dim = -1; break;
    case kManyDims: call.dim = -1; break;
    case kExtra: X = broken_extra(in, plan.extra, X); break;
    case kArgumentCount: call.nargs = (plan.nargs + 1 + at % 5) % 6; break;
    default: break;
  }
  if (!knots) knots = standin::row(K);
  call.args.push_back(std::move(degree));
  call.args.push_back(std::move(P));
  call.args.push_back(std::move(knots));
  if (plan.nargs == 4) call.args.push_back(std::move(X));
  if (kind == kManyDims) {
    const std::size_t victim = in.byte() % call.args.size();
    call.args[victim] = with_more_dims(at, call.args[victim]);
  }
  if (kind == kOversized || kind == kWrongClass) {
    const std::size_t victim = in.byte() % call.args.size();
    call.args[victim] = kind == kWrongClass ? wrong_class(at) : oversized(at);
    // INT_MAX control points fit int, but no knot argument here can be long enough for
    // them, so the knot check must reject them before they are read.
    if (kind == kOversized && victim == 1 && at % 3 == 0)
      call.args[1] = standin::oversized(at % 2 ? 1 : 2, 2147483647);
  }
  return call;
}

// Every argument's class, shape and values straight from the bytes.
inline Input raw(Reader& in, const Plan& plan) {
  Input call;
  call.nlhs = in.in_range(0, plan.max_results + 1);
  call.nargs = in.in_range(0, 5);
  call.dim = -1;
  for (int i = 0; i < std::max(call.nargs, plan.nargs); ++i) {
    const int kind = in.byte() % 16;
    const int rows = in.in_range(0, 3);
    const int cols = in.in_range(0, 20);
    if (kind < 12) {
      const std::size_t count = static_cast<std::size_t>(rows) * cols;
      call.args.push_back(standin::matrix(rows, cols, in.values(count)));
    } else {
      call.args.push_back(kind == 15 ? oversized(cols) : wrong_class(cols));
    }
  }
  return call;
}

// A valid call on a curve of the sizes users have, from a dozen bytes: degree 1..97 (1..8
// for half the byte values), 100..3000 distinct interior values, each 1..d times (all
// once, all d times, or drawn), with gaps even, random or spread over 12 decades; points
// in [-1, 1] at one of several scales, from the subnormal range to near the largest
// double. The values come from a generator seeded by four bytes. The plug-in's own
// argument is as in structured mode, but an increment is 0..20, within the highest
// degree. So that a call stays within a fraction of a second in the sanitizer build,
// there are at most kLargeKnots knots and kLargeChains / d values (the chain of a value
// costs up to d blends for each knot it reaches), and values x (new degree)^2 x increment
// stays within kLargeWork.
constexpr int kLargeKnots = 6000;
constexpr int kLargeChains = 20000;
constexpr double kLargeWork = 1e7;

inline Input large(Reader& in, const Plan& plan) {
  Input call;
  call.nlhs = in.in_range(0, plan.max_results);
  const int code = in.byte();
  const int d = code < 128 ? 1 + code % 8 : 1 + code % 97;
  const int dim = in.in_range(1, 3);
  const int runs = in.byte() % 3;  // once, d times, drawn
  const int gaps = in.byte() % 3;  // even, random, decades
  const double scales[] = {1.0, 0x1p-1000, 0x1p-1060, 0x1p1000, 0x1p1010, 0x1p1023};
  const double scale = scales[in.byte() % 6];
  const int knots = runs == 1 ? kLargeKnots / d : runs == 2 ? 2 * kLargeKnots / (d + 1) : 3000;
  const int most = std::max(100, std::min(knots, kLargeChains / d));
  const int s = std::min(100 * in.in_range(1, 30), most);
  splitmix::Random random{0};
  for (int i = 0; i < 4; ++i) random.state = random.state << 8 | in.byte();
  auto next = [&random] { return random.next(); };
  auto unit = [&random] { return random.unit(); };  // [0, 1)
  // Increasing values in (0, 1): i / (s + 1); sorted draws; or sums of gaps 10^(-12 u).
  std::vector<double> values(static_cast<std::size_t>(s));
  double sum = 0.0;
  for (double& v : values) {
    if (gaps == 1) {
      v = unit();
    } else {
      sum += gaps == 0 ? 1.0 : std::pow(10.0, -12 * unit());
      v = sum;
    }
  }
  std::sort(values.begin(), values.end());
  const double top = gaps == 1 ? 1.0 : gaps == 0 ? sum + 1.0 : sum;
  std::vector<double> K(static_cast<std::size_t>(d) + 1, 0.0);
  int distinct = 0;
  for (double v : values) {
    const double knot = v / top;
    if (!(knot > K.back() && knot < 1.0)) continue;  // equal draws, and the last sum
    const int mu = runs == 0 ? 1 : runs == 1 ? d : 1 + static_cast<int>(next() % d);
    K.insert(K.end(), mu, knot);
    ++distinct;
  }
  const int nc = static_cast<int>(K.size());
  K.insert(K.end(), d + 1, 1.0);
  std::vector<double> P(static_cast<std::size_t>(dim) * nc);
  for (double& p : P) p = (2 * unit() - 1) * scale;
  call.nargs = plan.nargs;
  call.dim = dim;
  call.args.push_back(standin::scalar(d));
  call.args.push_back(standin::matrix(dim, nc, P));
  call.args.push_back(standin::row(K));
  if (plan.extra == Extra::Increment) {
    int t = std::min(in.in_range(0, 20), kLogFactorialTable - d);
    while (t > 0 && static_cast<double>(distinct) * (d + t) * (d + t) * t > kLargeWork) --t;
    call.args.push_back(standin::scalar(t));
  } else if (plan.nargs == 4) {
    call.args.push_back(extra_argument(in, plan.extra, K[d], K[nc]));
  }
  return call;
}

// The mode from the first byte: raw for 7 (mod 8), large for 6, structured for the rest.
inline Input read_call(const std::uint8_t* data, std::size_t size, const Plan& plan) {
  Reader in(data, size);
  const int mode = in.byte() % 8;
  return mode == 7 ? raw(in, plan) : mode == 6 ? large(in, plan) : structured(in, plan);
}

// What every call must leave behind, and every successful result must hold.
inline void check_call(const standin::Call& call, const Input& input) {
  if (call.slot_overrun) fail("a result was stored past the slots the host handed over");
  if (call.outstanding) fail("a block was not released");
  if (call.stray_arrays) fail("a created array was neither stored nor destroyed");
  if (!call.misuse.empty()) fail(call.misuse.front().c_str());
  if (call.failed) {
    // A count message (no identifier) ends in a line feed, an identified one does not.
    const bool line_feed = !call.message.empty() && call.message.back() == '\n';
    if (call.message.empty() || line_feed != call.id.empty())
      fail("an error message that ends wrong (a line feed only after a count message)");
    return;
  }
  if (!call.slots[0]) fail("slot 0 left empty");
  if (input.dim >= 0 && standin::rows(call.slots[0].get()) != static_cast<std::size_t>(input.dim))
    fail("result 0 does not have a row per coordinate");
  for (const standin::Array& result : call.slots) {
    if (!result) continue;
    for (double x : standin::values(result.get()))
      if (standin::unwritten(x)) fail("a result element was never written");
  }
}

// What a plug-in's own results must satisfy after a successful call.
using ResultCheck = void (*)(const Input& input, const standin::Call& call);

// The whole of one fuzz iteration: build the call, make it, check it.
inline int run(const std::uint8_t* data, std::size_t size, const Plan& plan,
               const standin::Plugin& plugin, ResultCheck check_results = nullptr) {
  const Input input = read_call(data, size, plan);
  std::vector<const mxArray*> argv;
  for (int i = 0; i < input.nargs; ++i)
    argv.push_back(input.args[static_cast<std::size_t>(i) % input.args.size()].get());
  const standin::Call call = plugin.call(input.nlhs, argv);
  check_call(call, input);
  if (!call.failed && check_results) check_results(input, call);
  return 0;
}

}  // namespace fuzz
