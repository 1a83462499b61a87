// SPDX-License-Identifier: BSD-3-Clause
// point_accuracy [CURVES]: the largest errors of the workers of curvepoint, curvediff and
// curverefine seen on random curves of every knot class, in units of eps, beside the
// proven bounds their helps state; doc/accuracy.md's figures for these three come from
// this. CURVES curves (default 200) per degree, knot class and, for curverefine, kind of
// new knots. The bounds, the references (de Boor's algorithm, the derivative formula and
// one-at-a-time knot insertion, in long double) and the curves are the unit tests' own
// (tests/unit/accuracy.h, tests/unit/knot_classes.h). Exits 1 only where a bound is
// exceeded, naming the case.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "unit/accuracy.h"
#include "unit/knot_classes.h"

namespace {

using knots::Spacing;

constexpr long double kEps = 2 * accuracy::kUnit;

struct Class {
  const char* name;
  Spacing spacing;
  double scale;
  int breaks;  // 1: interior values may stand d + 1 times
};
const Class kClasses[] = {{"uneven", Spacing::Uneven, 1.0, 0},
                          {"clusters", Spacing::Clusters, 1.0, 0},
                          {"one ulp apart", Spacing::OneUlp, 1.0, 0},
                          {"repeated", Spacing::Repeated, 1.0, 0},
                          {"breaks", Spacing::Repeated, 1.0, 1},
                          {"near realmin", Spacing::Uneven, 0x1p-1000, 0},
                          {"near realmax", Spacing::Uneven, 0x1p1000, 0},
                          {"subnormal", Spacing::Uneven, 0x1p-1060, 0},
                          {"subnormal steps", Spacing::SubnormalSteps, 1.0, 0}};
const int kDegrees[] = {1, 2, 3, 5, 8, 12, 16, 20, 25, 30};
const char* const kKinds[] = {"one knot", "one per span", "many in a span", "old values",
                              "one ulp apart", "the ends"};

// The largest value seen, and where.
struct Worst {
  long double value = 0;
  std::string where;
  void see(long double v, const std::string& at) {
    if (v > value) value = v, where = at;
  }
};

bool exceeded = false;
void check(const accuracy::Errors& e, const std::string& at) {
  if (e.first_above.empty()) return;
  std::printf("  ABOVE THE BOUND: %s, %s\n", at.c_str(), e.first_above.c_str());
  exceeded = true;
}

fixture::Curve curve(knots::Random& r, int d, const Class& k) {
  const double points[] = {1.0, 0x1p-1000, 0x1p1000};
  return knots::curve(r, {d, k.spacing, k.scale, std::max(1, d + k.breaks), points[r.below(3)],
                          r.from(1, 3)});
}

void points(knots::Random& r, int curves) {
  std::printf("curvepoint: |R - exact| / (eps M), M the largest |P| among the span's D+1 "
              "points; the proven bound 3.5 D\n  degree  largest  / degree  where\n");
  Worst all;
  for (int d : kDegrees) {
    Worst worst;
    for (const Class& k : kClasses)
      for (int n = 0; n < curves; ++n) {
        const fixture::Curve c = curve(r, d, k);
        const accuracy::Errors e = accuracy::point_errors(c, knots::within(r, c));
        check(e, std::string(k.name) + ", degree " + std::to_string(d));
        worst.see(e.in_units / 2, k.name);
      }
    std::printf("  %6d  %7.2Lf  %8.2Lf  %s\n", d, worst.value, worst.value / d,
                worst.where.c_str());
    all.see(worst.value / d, "degree " + std::to_string(d) + ", " + worst.where);
  }
  std::printf("  largest / degree: %.2Lf (%s)\n\n", all.value, all.where.c_str());
}

void derivatives(knots::Random& r, int curves) {
  std::printf("curvediff: |Q - exact| / (eps |exact|); the proven bound 2\n"
              "  degree  largest  where\n");
  for (int d : kDegrees) {
    Worst worst;
    for (const Class& k : kClasses)
      for (int n = 0; n < curves; ++n) {
        const accuracy::Errors e = accuracy::derivative_errors(curve(r, d, k));
        check(e, std::string(k.name) + ", degree " + std::to_string(d));
        worst.see(e.in_units / 2, k.name);
      }
    std::printf("  %6d  %7.2Lf  %s\n", d, worst.value, worst.where.c_str());
  }
  std::printf("\n");
}

void refinements(knots::Random& r, int curves) {
  std::printf("curverefine: |Q - exact| / (eps M), M the largest |P(c,:)|, over the points of "
              "non-empty basis functions, by kind of new knots (%s", kKinds[0]);
  for (int kind = 1; kind < 6; ++kind) std::printf(", %s", kKinds[kind]);
  std::printf("); the proven bound 4 m\n  degree  largest  at m  largest / m  where\n");
  Worst all;
  for (int d : kDegrees) {
    Worst worst, per_m;
    for (const Class& k : kClasses)
      for (int kind = 0; kind < 6; ++kind)
        for (int n = 0; n < curves; ++n) {
          const fixture::Curve c = curve(r, d, k);
          const std::vector<double> X = accuracy::new_knots(r, c, kind);
          int m = 0;
          const accuracy::Errors e = accuracy::refinement_errors(c, X, &m);
          const std::string at = std::string(k.name) + ", " + kKinds[kind];
          check(e, at + ", degree " + std::to_string(d));
          worst.see(e.in_units / 2, std::to_string(m));
          if (m > 0) per_m.see(e.in_units / 2 / m, at + ", m = " + std::to_string(m));
        }
    std::printf("  %6d  %7.2Lf  %4s  %11.2Lf  %s\n", d, worst.value, worst.where.c_str(),
                per_m.value, per_m.where.c_str());
    all.see(per_m.value, "degree " + std::to_string(d) + ", " + per_m.where);
  }
  std::printf("  largest / m: %.2Lf (%s)\n", all.value, all.where.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int curves = argc > 1 ? std::atoi(argv[1]) : 200;
  std::printf("%d curves per degree and knot class (%s", curves, kClasses[0].name);
  for (std::size_t i = 1; i < sizeof kClasses / sizeof kClasses[0]; ++i)
    std::printf(", %s", kClasses[i].name);
  std::printf("), clamped or not, 1 to 3 coordinates, points at 1, 2^-1000 and 2^1000\n\n");
  knots::Random r{20270617};
  points(r, curves);
  derivatives(r, curves);
  refinements(r, curves);
  return exceeded ? 1 : 0;
}
