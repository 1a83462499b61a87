// SPDX-License-Identifier: BSD-3-Clause
// sisl_bench CASE_DIR OUT_CSV: SISL's degree elevation (s1750) on the curveraise cases that
// host_bench('cases', ...) wrote, timed as the host bench times the plug-ins (three
// warm-up calls, then the median of 5, timing s1750 alone: not the making or freeing of
// the curves). A case with m > 0 is run on its first m control points (curve_prefix) and
// its time scaled to the whole curve. Each result is checked against raise_degree's on the
// same curve: both are evaluated with evaluate_curve at kSamples parameters spread evenly
// over the range, and so is the input curve. Writes one CSV row per case: id, ns per input
// control point, 1 when scaled from a prefix, the largest |SISL - ours| / max|P|, the
// control points timed, 1 when SISL's knots are ours bit for bit, the largest
// |SISL - input| / max|P|, and kSamples. A row whose knots differ is described on stdout.
#include <sisl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "plugins/curvepoint/evaluate_curve.h"
#include "plugins/curveraise/raise_degree.h"

namespace {

constexpr int kSamples = 500;

struct Curve {
  int d, dim, nc;
  const double *P, *K;
};

struct Result {
  double seconds = NAN, gap = NAN, input_gap = NAN;
  bool same_knots = false;
};

// Median seconds of 5 calls of s1750 after three warm-up calls, and the last call's curve
// for the caller to free; NaN and null once a call fails, with its status.
SISLCurve* timed_s1750(SISLCurve* curve, int order, double* seconds, int* status) {
  std::vector<double> times;
  SISLCurve* raised = nullptr;
  *seconds = NAN;
  for (int i = 0; i < 8; ++i) {
    if (raised) freeCurve(raised);
    raised = nullptr;
    const auto start = std::chrono::steady_clock::now();
    s1750(curve, order, &raised, status);
    const auto stop = std::chrono::steady_clock::now();
    if (*status < 0 || !raised) {
      if (raised) freeCurve(raised);
      return nullptr;
    }
    if (i >= 3) times.push_back(std::chrono::duration<double>(stop - start).count());
  }
  std::nth_element(times.begin(), times.begin() + 2, times.end());
  *seconds = times[2];
  return raised;
}

// The points of a curve at kSamples parameters spread evenly over [lo, hi].
std::vector<double> samples(const Curve& c, double lo, double hi) {
  std::vector<double> U(kSamples), R(static_cast<size_t>(c.dim) * kSamples);
  for (int i = 0; i < kSamples; ++i) U[i] = lo + (hi - lo) * i / (kSamples - 1);
  evaluate_curve(c.d, c.P, c.dim, c.nc, c.K, U.data(), kSamples, R.data());
  return R;
}

double largest_gap(const std::vector<double>& a, const std::vector<double>& b, double scale) {
  double gap = 0;
  for (size_t i = 0; i < a.size(); ++i) gap = std::max(gap, std::fabs(a[i] - b[i]));
  return gap / scale;
}

// SISL's raised curve against ours and against the input, as Result's gaps and knots.
void check(const BenchCase& c, const SISLCurve& sisl, Result& r) {
  const int nk = static_cast<int>(c.K.size());
  std::vector<double> Q(c.dim * raise_room(c.nc, c.t)), Kh(raise_room(nk, c.t));
  int nh = 0;
  raise_degree(c.d, c.P.data(), c.dim, c.nc, c.K.data(), nk, c.t, &nh, Q.data(), Kh.data());
  const double lo = c.K[c.d], hi = c.K[c.nc];
  const double scale = std::max(1e-300, std::fabs(*std::max_element(
      c.P.begin(), c.P.end(), [](double x, double y) { return std::fabs(x) < std::fabs(y); })));
  const std::vector<double> ours = samples({c.d + c.t, c.dim, nh + 1, Q.data(), Kh.data()}, lo, hi);
  const std::vector<double> theirs =
      samples({sisl.ik - 1, sisl.idim, sisl.in, sisl.ecoef, sisl.et}, lo, hi);
  const std::vector<double> input = samples({c.d, c.dim, c.nc, c.P.data(), c.K.data()}, lo, hi);
  r.gap = largest_gap(theirs, ours, scale);
  r.input_gap = largest_gap(theirs, input, scale);
  r.same_knots = sisl.in == nh + 1 && std::equal(sisl.et, sisl.et + sisl.in + sisl.ik, Kh.data());
  if (r.same_knots) return;
  std::printf("%s: SISL's knots differ from ours: %d control points of order %d against %d",
              c.id.c_str(), sisl.in, sisl.ik, nh + 1);
  if (sisl.in == nh + 1) {
    double most = 0;
    for (int i = 0; i < sisl.in + sisl.ik; ++i) most = std::max(most, std::fabs(sisl.et[i] - Kh[i]));
    std::printf(", knots apart by up to %g", most);
  }
  std::printf("\n");
}

Result run(const BenchCase& c) {
  std::vector<double> P = c.P, K = c.K;
  SISLCurve* curve = newCurve(c.nc, c.d + 1, K.data(), P.data(), 1, c.dim, 1);
  Result r;
  int status = 0;
  SISLCurve* raised = timed_s1750(curve, c.d + c.t + 1, &r.seconds, &status);
  if (!raised) std::printf("%s: s1750 failed, status %d\n", c.id.c_str(), status);
  if (raised && raised->idim == c.dim) check(c, *raised, r);
  if (raised) freeCurve(raised);
  freeCurve(curve);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sisl_bench CASE_DIR OUT_CSV\n");
    return 2;
  }
  std::FILE* out = nullptr;
  try {
    const std::vector<BenchCase> cases = read_cases(argv[1]);
    out = std::fopen(argv[2], "w");
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    std::fprintf(out, "id,ns_per_unit,scaled,max_gap,units_timed,same_knots,input_gap,samples\n");
    for (const BenchCase& whole : cases) {
      if (whole.plugin != "curveraise") continue;
      const BenchCase c = whole.m > 0 ? curve_prefix(whole, whole.m) : whole;
      const Result r = run(c);
      std::fprintf(out, "%s,%.6g,%d,%.3g,%d,%d,%.3g,%d\n", c.id.c_str(), r.seconds / c.nc * 1e9,
                   whole.m > 0, r.gap, c.nc, r.same_knots, r.input_gap, kSamples);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sisl_bench: %s\n", e.what());
    if (out) std::fclose(out);
    return 1;
  }
  std::fclose(out);
  return 0;
}
