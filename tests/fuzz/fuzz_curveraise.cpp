// SPDX-License-Identifier: BSD-3-Clause
// curveraise through the stand-in host, from calls built out of the fuzz bytes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_call.h"
#include "plugins/curveraise/raise_degree.h"
#include "support/oracle.h"

namespace {

// The control points of the empty basis functions at each end of an accepted curve:
// the copies of the end value beyond d + 1 among its first nc + d + 1 knots.
std::size_t copies_beyond(const std::vector<double>& K, std::size_t from, std::ptrdiff_t step,
                          int d) {
  std::size_t run = 1;
  while (K[from + step * static_cast<std::ptrdiff_t>(run)] == K[from]) ++run;
  return run - (d + 1);
}

// A raised curve keeps its end points bit for bit (those of the points kept, -0 and NaN
// too) and its end knots, and has d + t + 1 more knots than points; the knot result exists
// only when asked for.
void check_raised(const fuzz::Input& input, const standin::Call& call) {
  const bool with_knots = input.nlhs == 2;
  if (call.count(standin::Service::CreateDoubleMatrix) != (with_knots ? 2u : 1u))
    fuzz::fail("the knots created without a slot for them, or not created when asked for");
  const int d = static_cast<int>(standin::values(input.args[0].get())[0]);
  const std::vector<double> K = standin::values(input.args[2].get());
  const std::size_t nc = standin::cols(input.args[1].get());
  const std::size_t first = copies_beyond(K, 0, 1, d);
  const std::size_t last = copies_beyond(K, nc + d, -1, d);
  const std::vector<double> P = standin::values(input.args[1].get());
  const std::vector<double> Q = standin::values(call.slots[0].get());
  const std::size_t dim = standin::rows(input.args[1].get());
  const auto start = P.begin() + dim * first;
  const auto end = P.end() - dim * last;
  auto same_bits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (!std::equal(start, start + dim, Q.begin(), same_bits) ||
      !std::equal(end - dim, end, Q.end() - dim, same_bits))
    fuzz::fail("the end points are not P's own, bit for bit");
  if (!with_knots) return;
  const int t = static_cast<int>(standin::values(input.args[3].get())[0]);
  const std::vector<double> raised = standin::values(call.slots[1].get());
  if (raised.size() != standin::cols(call.slots[0].get()) + d + t + 1)
    fuzz::fail("the knot count does not follow the point count");
  if (raised.front() != K.front() || raised.back() != K[nc + d])
    fuzz::fail("the end knots moved");
}

// Where every point is finite, the raised curve lies within the accuracy promise of the
// given one (without its empty end points) at parameters spread over the range and inside
// spans spread over the knot vector, by the long-double evaluation; its knots are the
// given ones with every distinct value t more times.
void check_on_curve(const fuzz::Input& input, const standin::Call& call) {
  const int d = static_cast<int>(standin::values(input.args[0].get())[0]);
  const int t = static_cast<int>(standin::values(input.args[3].get())[0]);
  const std::vector<double> all = standin::values(input.args[1].get());
  const int dim = static_cast<int>(standin::rows(input.args[1].get()));
  const int given = static_cast<int>(standin::cols(input.args[1].get()));
  double largest = 0.0;
  for (double x : all) {
    if (!std::isfinite(x)) return;
    largest = std::max(largest, std::fabs(x));
  }
  const std::vector<double> knots = standin::values(input.args[2].get());
  const int first = static_cast<int>(copies_beyond(knots, 0, 1, d));
  const int nc = given - first - static_cast<int>(copies_beyond(knots, given + d, -1, d));
  const std::vector<double> P(all.begin() + static_cast<std::ptrdiff_t>(dim) * first,
                              all.begin() + static_cast<std::ptrdiff_t>(dim) * (first + nc));
  const std::vector<double> K(knots.begin() + first, knots.begin() + first + nc + d + 1);
  const std::vector<double> Kh = oracle::raised_knots(K, t);
  const std::vector<double> Q = standin::values(call.slots[0].get());
  const int nq = static_cast<int>(standin::cols(call.slots[0].get()));
  if (Kh.size() != static_cast<std::size_t>(nq) + d + t + 1)
    fuzz::fail("the point count does not follow the knot structure");
  if (input.nlhs == 2 && standin::values(call.slots[1].get()) != Kh)
    fuzz::fail("the knots are not the given ones with every value t more times");
  if (dim == 0) return;
  const double bound = promised_distance(d, t, largest);
  const double lo = K[d];
  const double hi = K[nc];
  std::vector<double> U;
  for (int i = 0; i <= 16; ++i) U.push_back(lo + (hi - lo) * i / 16);
  for (int i = 0; i < 16; ++i) {
    const int span = d + static_cast<int>(static_cast<long long>(nc - d) * i / 16);
    U.push_back(K[span] + (K[span + 1] - K[span]) / 2);
  }
  for (double u : U) {
    const std::vector<long double> a = oracle::de_boor(d, P, dim, nc, K, u);
    const std::vector<long double> b = oracle::de_boor(d + t, Q, dim, nq, Kh, u);
    for (int k = 0; k < dim; ++k)
      if (!(std::fabs(a[k] - b[k]) <= bound))
        fuzz::fail("the raised curve strays from the given one beyond the accuracy promise");
  }
}

void check_results(const fuzz::Input& input, const standin::Call& call) {
  check_raised(input, call);
  check_on_curve(input, call);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const standin::Plugin plugin(PLUGIN_PATH);
  return fuzz::run(data, size, fuzz::plan_of("curveraise"), plugin, check_results);
}
