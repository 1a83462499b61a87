// SPDX-License-Identifier: BSD-3-Clause
// make_seeds DIR: writes the committed seed corpus, DIR/<plug-in>/<case>, in the fuzz
// input format: the documented examples, one input per kind of rejected input, empty and
// oversized arguments.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_call.h"
#include "support/fixtures.h"

namespace {

using fixture::Curve;

// The bytes of a structured input: this valid curve, its extra values, then a break.
// For parameters and new knots, extra holds the values; for an increment, its one value.
std::vector<std::uint8_t> structured(fuzz::Extra type, const Curve& c, int nlhs,
                                     const std::vector<double>& extra, int kind = fuzz::kNone,
                                     std::vector<int> more = {}) {
  fuzz::Writer w;
  w.byte(0).byte(nlhs).byte(c.d).byte(c.dim).byte(c.nc - c.d - 1);
  w.value(c.K[0]);
  for (int i = c.d + 1; i <= c.nc; ++i) w.value(c.K[i] - c.K[i - 1]);
  w.values(c.P);
  if (type == fuzz::Extra::Increment) {
    w.byte(static_cast<int>(extra.at(0)));
  } else if (type != fuzz::Extra::None) {
    w.byte(static_cast<int>(extra.size()));
    w.values(extra);
  }
  w.byte(kind);
  for (int b : more) w.byte(b);
  return w.bytes;
}

// The bytes of a large input (fuzz_call.h, large): its mode, then the result count, the
// degree's code, coordinates, runs (0 once, 1 d times, 2 drawn), gaps (0 even, 1 random,
// 2 decades), the scale's index, hundreds of interior values, four seed bytes, then the
// increment (for curveraise) or the extra values (parameters, new knots) in (0, 1).
std::vector<std::uint8_t> large(int nlhs, int d, int dim, int runs, int gaps, int scale,
                                int hundreds, int t, const std::vector<double>& extra = {}) {
  const int code = d <= 8 ? d - 1 : d - 1 + 97 * (d <= 31 ? 2 : 1);
  fuzz::Writer w;
  w.byte(6).byte(nlhs).byte(code).byte(dim - 1).byte(runs).byte(gaps).byte(scale);
  w.byte(hundreds - 1).byte(d).byte(dim).byte(hundreds).byte(t);
  if (extra.empty()) return w.byte(t).bytes;
  w.byte(static_cast<int>(extra.size()));
  return w.values(extra).bytes;
}

void save(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// One seed per way a call is broken, on the given valid call.
void broken(const std::string& dir, fuzz::Extra type, const Curve& c, int nlhs,
            const std::vector<double>& extra) {
  const char* names[] = {"swap-knots", "nan-knot", "raise-multiplicity", "unclamp", "knot-count",
                         "knot-shape", "degree", "control-shape", "oversized", "wrong-class",
                         "extra", "argument-count", "many-dims"};
  for (int kind = 0; kind < fuzz::kBreakKinds; ++kind)
    for (int at = 0; at < 3; ++at)
      save(dir, std::string("break-") + names[kind] + "-" + std::to_string(at),
           structured(type, c, nlhs, extra, kind, {at, at + 1, at}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  const std::string root = argv[1];
  const Curve quadratic = fixture::quadratic();

  const std::string point = root + "/curvepoint";
  const fuzz::Extra U = fuzz::plan_of("curvepoint").extra;
  save(point, "example-quadratic", structured(U, quadratic, 1, {0, 0.5, 1, 3}));
  save(point, "example-line", structured(U, fixture::polyline(), 1, {0, 0.5, 1, 1.5, 2}));
  save(point, "example-degree0", structured(U, fixture::steps(), 0, {0, 0.5, 1, 2.5, 3}));
  save(point, "empty-parameters", structured(U, quadratic, 1, {}));
  // A first span 1e-310 long, shorter than the smallest normal double: the end points.
  const Curve short_span = {3, 1, 5, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 1e-310, 1, 1, 1, 1}};
  save(point, "subnormal-span", structured(U, short_span, 1, {0, 1}));
  broken(point, U, quadratic, 1, {0.5, 2.5});

  const std::string diff = root + "/curvediff";
  const fuzz::Extra none = fuzz::plan_of("curvediff").extra;
  const Curve arc = fixture::arc();
  save(diff, "example-arc", structured(none, arc, 2, {}));
  save(diff, "example-uneven", structured(none, fixture::uneven_quadratic(), 2, {}));
  save(diff, "example-segment", structured(none, fixture::line_segment(), 1, {}));
  save(diff, "example-double-knot", structured(none, fixture::double_knot_line(), 2, {}));
  // A stretch of one subnormal step, where 1 / 2^-1074 overflows: 2^-1000 / 2^-1074 = 2^74.
  const Curve subnormal_step = {1, 1, 2, {0, 0x1p-1000}, {0, 0, 0x1p-1074, 0x1p-1074}};
  save(diff, "subnormal-step", structured(none, subnormal_step, 2, {}));
  broken(diff, none, arc, 2, {});

  const std::string refine = root + "/curverefine";
  const fuzz::Extra X = fuzz::plan_of("curverefine").extra;
  const Curve cubic = fixture::cubic_one_knot();
  save(refine, "example-middle", structured(X, arc, 2, {0.5}));
  save(refine, "example-existing-knot", structured(X, cubic, 2, {0.5}));
  save(refine, "example-full-multiplicity", structured(X, cubic, 2, {0.5, 0.5, 0.5}));
  save(refine, "example-start", structured(X, cubic, 2, {0}));
  save(refine, "example-end", structured(X, cubic, 1, {1}));
  save(refine, "example-degree0", structured(X, fixture::two_steps(), 2, {0.25}));
  save(refine, "empty-new-knots", structured(X, cubic, 2, {}));
  broken(refine, X, cubic, 2, {0.25, 0.75});

  const std::string raise = root + "/curveraise";
  const fuzz::Extra T = fuzz::plan_of("curveraise").extra;
  save(raise, "example-bezier", structured(T, fixture::quadratic_segment(), 2, {1}));
  save(raise, "example-cubic", structured(T, cubic, 2, {1}));
  save(raise, "example-quartic", structured(T, fixture::quartic_one_knot(), 2, {1}));
  save(raise, "example-joint", structured(T, fixture::cubic_full_knot(), 2, {1}));
  save(raise, "example-cubic-t2", structured(T, cubic, 1, {2}));
  save(raise, "example-t0", structured(T, cubic, 0, {0}));
  // Close interior knots 0.65 and 0.655: the stable method after the sweep's estimate
  // (degree 3 by 1; degree 5 by 1, whose chains refine their neighbour; degree 7 by 0,
  // which copies), and at once for a NaN point.
  using fixture::close_knots;
  save(raise, "accuracy-stable", structured(T, close_knots(3), 2, {1}));
  save(raise, "accuracy-stable-neighbours", structured(T, close_knots(5), 2, {1}));
  save(raise, "accuracy-stable-t0", structured(T, close_knots(7), 2, {0}));
  Curve nan_point = close_knots(3);
  nan_point.P[2] = std::nan("");
  save(raise, "accuracy-nan-point", structured(T, nan_point, 2, {2}));
  broken(raise, T, cubic, 2, {1});
  // Curves of users' sizes: simple knots at degree 5 (chains across neighbours), 3000 even
  // values, every multiplicity at degree 97, Bezier segments joined at degree 30 by 20,
  // gaps over 12 decades, and points beyond the trusted scale, near the largest double, near
  // the smallest normal and in the subnormal range.
  save(raise, "large-quintic-simple", large(2, 5, 2, 0, 1, 0, 3, 1));
  save(raise, "large-cubic-even", large(2, 3, 3, 0, 0, 0, 30, 2));
  save(raise, "large-degree97-drawn", large(2, 97, 2, 2, 1, 0, 2, 3));
  save(raise, "large-degree30-joined", large(1, 30, 2, 1, 1, 0, 5, 20));
  save(raise, "large-degree12-decades", large(2, 12, 1, 2, 2, 0, 10, 10));
  save(raise, "large-beyond-trusted-scale", large(2, 4, 2, 2, 1, 4, 8, 5));
  save(raise, "large-near-largest-double", large(2, 6, 2, 2, 1, 5, 3, 4));
  save(raise, "large-near-smallest-normal", large(2, 7, 3, 2, 1, 1, 4, 3));
  save(raise, "large-subnormal", large(2, 5, 2, 0, 0, 2, 2, 2));
  save(point, "large-cubic", large(1, 3, 2, 2, 1, 0, 20, 0, {0, 0.25, 0.5, 0.75, 1}));
  save(diff, "large-degree30", large(2, 30, 2, 0, 1, 0, 4, 0));
  save(refine, "large-quintic", large(2, 5, 3, 2, 2, 0, 10, 0, {0.25, 0.5, 0.5, 0.75}));
  return 0;
}
