// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/stable_index.h"

int find_runs(const double* tau, int len, int* first, int* last) {
  int runs = 0;
  for (int f = 0; f < len;) {
    int l = f;
    while (l + 1 < len && tau[l + 1] == tau[f]) ++l;
    first[runs] = f + runs;
    last[runs] = l + runs + 1;
    ++runs;
    f = l + 1;
  }
  return runs;
}

void next_runs(int runs, int* first, int* last) {
  for (int r = 0; r < runs; ++r) {
    first[r] += r;
    last[r] += r + 1;
  }
}

Stretch stretch_around(int q, int v, int lo, int hi, const Runs& runs, const Classes& base) {
  int inserted = 0;
  int below = 0;  // of them below v
  int low = v;    // the lowest and the highest run inserted
  int high = v;
  for (int r = first_lacked(base, lo); r <= hi; r += base.count) {
    if (r == v) continue;
    if (inserted == 0) low = r;
    high = r;
    below += r < v;
    ++inserted;
  }
  // K[A + q] is the first copy of min(low, v): no value inserted lies below the stretch.
  const int A = first_at(runs, base, std::min(low, v)) - q;
  // K[B + 1] is the last copy of high when high > v (no value lies above), else the first
  // knot past v's run.
  const int B = high > v ? last_at(runs, base, high) - 1 : last_at(runs, base, v);
  // v's last copy, at last_at(v) in the base, has moved by A down and by those below up.
  return {A, B, inserted, below, chain_offset(runs, v, last_at(runs, base, v) - A + below)};
}
