// SPDX-License-Identifier: BSD-3-Clause
// The workers in-process, on the sizes of the host benchmark, with the plain C allocator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "plugins/curvediff/derivative_curve.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curverefine/refine_knots.h"

namespace {

struct Curve {
  int d, dim, nc;
  std::vector<double> P, K;
};

// A clamped curve with uniform interior knots over [0, nc - d] and random control points.
Curve uniform_curve(int d, int dim, int nc) {
  Curve c{d, dim, nc, std::vector<double>(static_cast<size_t>(dim) * nc), {}};
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
  for (double& x : c.P) x = coordinate(random);
  for (int i = 0; i < nc + d + 1; ++i) c.K.push_back(std::clamp(i - d, 0, nc - d));
  return c;
}

// n parameters evenly over the range, in order or shuffled.
std::vector<double> parameters(const Curve& c, int n, bool shuffled) {
  std::vector<double> U(n);
  const double hi = c.K[c.nc];
  for (int i = 0; i < n; ++i) U[i] = hi * i / (n - 1 > 0 ? n - 1 : 1);
  if (shuffled) std::shuffle(U.begin(), U.end(), std::mt19937_64(2));
  return U;
}

void per_unit(benchmark::State& state, std::int64_t units) {
  state.SetItemsProcessed(state.iterations() * units);
  state.counters["s/unit"] = benchmark::Counter(static_cast<double>(units),
                                            benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

void points(benchmark::State& state, int d, int dim, int nu, bool shuffled) {
  const Curve c = uniform_curve(d, dim, 1000);
  const std::vector<double> U = parameters(c, nu, shuffled);
  std::vector<double> R(static_cast<size_t>(dim) * nu);
  for (auto _ : state) {
    evaluate_curve(c.d, c.P.data(), dim, c.nc, c.K.data(), U.data(), nu, R.data());
    benchmark::DoNotOptimize(R.data());
  }
  per_unit(state, nu);
}

void derivative(benchmark::State& state, int d, int dim, int nc) {
  const Curve c = uniform_curve(d, dim, nc);
  std::vector<double> Q(static_cast<size_t>(dim) * (nc - 1));
  std::vector<double> KQ(c.K.size() - 2);
  for (auto _ : state) {
    derivative_curve(d, c.P.data(), dim, nc, c.K.data(), static_cast<int>(c.K.size()), Q.data(),
                     KQ.data());
    benchmark::DoNotOptimize(Q.data());
  }
  per_unit(state, nc);
}

// The midpoint of every span inserted in one call.
void refine(benchmark::State& state, int d, int dim, int nc) {
  const Curve c = uniform_curve(d, dim, nc);
  std::vector<double> X;
  for (int i = 0; i < nc - d; ++i) X.push_back(i + 0.5);
  const int nx = static_cast<int>(X.size());
  std::vector<double> Q(static_cast<size_t>(dim) * (nc + nx));
  std::vector<double> KQ(c.K.size() + nx);
  for (auto _ : state) {
    refine_knots(d, c.P.data(), dim, nc, c.K.data(), static_cast<int>(c.K.size()), X.data(), nx,
                 Q.data(), KQ.data());
    benchmark::DoNotOptimize(Q.data());
  }
  per_unit(state, nx);
}

// The worker raising c by t, per input control point; sweep_only times the published
// sweep alone, without the check or the convex method.
void time_raise(benchmark::State& state, const Curve& c, int t, bool sweep_only) {
  const int nk = static_cast<int>(c.K.size());
  std::vector<double> Q(static_cast<size_t>(t + 1) * c.dim * c.nc);
  std::vector<double> KQ(static_cast<size_t>(t + 1) * nk);
  int nh = 0;
  for (auto _ : state) {
    if (sweep_only) {
      nh = elevation_sweep(c.d, c.P.data(), c.dim, c.nc, c.K.data(), t, Q.data(), KQ.data());
    } else {
      raise_degree(c.d, c.P.data(), c.dim, c.nc, c.K.data(), nk, t, &nh, Q.data(), KQ.data());
    }
    benchmark::DoNotOptimize(Q.data());
  }
  per_unit(state, c.nc);
}

void raise(benchmark::State& state, int d, int t, int dim, int nc) {
  time_raise(state, uniform_curve(d, dim, nc), t, false);
}

// The uniform curve with every second interior knot moved to 1e-3 after the one before,
// so that the sweep's removal weights grow and the worker takes the convex method.
Curve close_knot_curve(int d, int dim, int nc) {
  Curve c = uniform_curve(d, dim, nc);
  for (int i = d + 2; i < nc; i += 2) c.K[i] = c.K[i - 1] + 1e-3;
  return c;
}

// U3: the whole worker (sweep, its check, the convex method); U3s: the sweep alone.
void raiseclose(benchmark::State& state, int d, int t, int dim, int nc, bool sweep_only) {
  time_raise(state, close_knot_curve(d, dim, nc), t, sweep_only);
}

}  // namespace

BENCHMARK_CAPTURE(points, E1_d3_dim3_sorted, 3, 3, 1000000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(points, E2_d3_dim3_shuffled, 3, 3, 1000000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(points, E3_d1_dim2, 1, 2, 1000000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(points, E4_d5_dim3, 5, 3, 1000000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(points, tiny_nu1, 3, 3, 1, false)->Unit(benchmark::kNanosecond);

BENCHMARK_CAPTURE(derivative, D1_d3_dim3, 3, 3, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refine, R1_d3_dim3, 3, 3, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(raise, U1_d3_t2_dim3, 3, 2, 3, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(raise, U2_d2_t1_dim3, 2, 1, 3, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(raiseclose, U3_d15_t3_dim3_close, 15, 3, 3, 10000, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(raiseclose, U3s_d15_t3_dim3_close_sweep_only, 15, 3, 3, 10000, true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
