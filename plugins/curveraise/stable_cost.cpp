// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/stable_cost.h"

#include <algorithm>

std::int64_t chain_cost(int q, int v, int lo, int hi, int m, const Runs& runs) {
  if (lo == v && hi == v) return 0;
  // Division counts the runs the base lacks on each side: v = 7, lo = 2, hi = 9, m = 2 gives below
  // = 2 (runs 5, 3) and above = 1 (run 9).
  const int below = (v - lo) / m;
  const int above = (hi - v) / m;
  if (below + above == 0) return 0;
  const int span = runs.last[v + above * m] - runs.first[v - below * m];
  return span + q + std::int64_t{below + above} * q;
}

int chain_classes(int q, int n, const Runs& runs, const Reach& reach, std::size_t base_room) {
  const std::int64_t s = runs.count - 2;
  int best = 1;
  std::int64_t least = 0;
  for (int m = 1; m <= std::min<std::int64_t>(kMostClasses, std::max<std::int64_t>(s, 1)); ++m) {
    if (m > 1 && static_cast<std::size_t>(n) > base_room) break;
    std::int64_t cost = m == 1 ? s * q : m * std::int64_t{n} + (m - 1) * s * q + s * q / m;
    // While m = 1, least is still 0, so that pass must sum every chain regardless.
    for (int v = 1; v < runs.count - 1 && (m == 1 || cost < least); ++v)
      cost += chain_cost(q, v, reach.lo[v], reach.hi[v], m, runs);
    // A sum cut short is no lower than least and fails here; ties keep the smaller m.
    if (m == 1 || cost < least) {
      best = m;
      least = cost;
    }
  }
  return best;
}
