// SPDX-License-Identifier: BSD-3-Clause
// worker_bench CASE_DIR [Google Benchmark flags]: the workers in-process, with the plain C
// allocator, on the cases that host_bench('cases', ...) wrote (bench_cases.h). Each case
// is worker/<id>; a curveraise case is also sweep/<id>, the published sweep alone on the
// same input, where its binomial weights are exact (d + t <= kExactBinomialDegree), and
// its worker row is labelled with the method raise_degree takes: "sweep" (alone, where it
// removes no knot), "certified" (the sweep with its bound) or "stable".
// Every row counts its units per iteration (parameters, input control points or new
// knots) in the counter "units".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "bench/bench_cases.h"
#include "plugins/curvediff/derivative_curve.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "plugins/curveraise/binomial.h"
#include "plugins/curveraise/elevation_sweep.h"
#include "plugins/curveraise/raise_degree.h"
#include "plugins/curverefine/refine_knots.h"

namespace {

void count_units(benchmark::State& state, std::int64_t units) {
  state.SetItemsProcessed(state.iterations() * units);
  state.counters["units"] = static_cast<double>(units);
}

std::vector<double> room(std::int64_t count) { return std::vector<double>(count); }

void points(benchmark::State& state, const BenchCase& c) {
  const int nu = static_cast<int>(c.U.size());
  std::vector<double> R = room(std::int64_t{c.dim} * nu);
  for (auto _ : state) {
    evaluate_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), c.U.data(), nu, R.data());
    benchmark::DoNotOptimize(R.data());
  }
  count_units(state, nu);
}

void derivative(benchmark::State& state, const BenchCase& c) {
  const int nk = static_cast<int>(c.K.size());
  std::vector<double> Q = room(std::int64_t{c.dim} * (c.nc - 1)), Kd = room(nk - 2);
  for (auto _ : state) {
    derivative_curve(c.d, c.P.data(), c.dim, c.nc, c.K.data(), nk, Q.data(), Kd.data());
    benchmark::DoNotOptimize(Q.data());
  }
  count_units(state, c.nc);
}

void refine(benchmark::State& state, const BenchCase& c) {
  const int nk = static_cast<int>(c.K.size()), nx = static_cast<int>(c.U.size());
  std::vector<double> Q = room(std::int64_t{c.dim} * (c.nc + nx)), Kr = room(nk + nx);
  for (auto _ : state) {
    refine_knots(c.d, c.P.data(), c.dim, c.nc, c.K.data(), nk, c.U.data(), nx, Q.data(),
                 Kr.data());
    benchmark::DoNotOptimize(Q.data());
  }
  count_units(state, nx);
}

// The whole worker (raise_degree) or, with sweep_only, the published sweep alone.
void raise(benchmark::State& state, const BenchCase& c, bool sweep_only) {
  const int nk = static_cast<int>(c.K.size());
  std::vector<double> Q = room(c.dim * raise_room(c.nc, c.t)), Kh = room(raise_room(nk, c.t));
  int nh = 0;
  for (auto _ : state) {
    if (sweep_only) {
      nh = elevation_sweep(c.d, c.P.data(), c.dim, c.nc, c.K.data(), c.t, Q.data(), Kh.data());
    } else {
      raise_degree(c.d, c.P.data(), c.dim, c.nc, c.K.data(), nk, c.t, &nh, Q.data(), Kh.data());
    }
    benchmark::DoNotOptimize(Q.data());
  }
  benchmark::DoNotOptimize(nh);
  count_units(state, c.nc);
  if (!sweep_only) {
    const RaisePath path = raise_path(c.d, c.P.data(), c.dim, c.nc, c.K.data(), c.t);
    const bool alone = sweep_removes_nothing(c.d, c.nc, c.K.data());
    state.SetLabel(path == RaisePath::Stable ? "stable" : alone ? "sweep" : "certified");
  }
}

void add(const char* kind, const BenchCase& c, void (*run)(benchmark::State&, const BenchCase&)) {
  benchmark::RegisterBenchmark((std::string(kind) + "/" + c.id).c_str(),
                               [run, &c](benchmark::State& state) { run(state, c); })
      ->Unit(benchmark::kMicrosecond);
}

void add_case(const BenchCase& c) {
  if (c.plugin == "curvepoint") add("worker", c, points);
  if (c.plugin == "curvediff") add("worker", c, derivative);
  if (c.plugin == "curverefine") add("worker", c, refine);
  if (c.plugin != "curveraise") return;
  add("worker", c, [](benchmark::State& state, const BenchCase& r) { raise(state, r, false); });
  if (c.d + c.t <= kExactBinomialDegree) {
    add("sweep", c, [](benchmark::State& state, const BenchCase& r) { raise(state, r, true); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: worker_bench CASE_DIR [benchmark flags]\n");
    return 2;
  }
  try {
    static const std::vector<BenchCase> cases = read_cases(argv[1]);
    for (const BenchCase& c : cases) add_case(c);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "worker_bench: %s\n", e.what());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
