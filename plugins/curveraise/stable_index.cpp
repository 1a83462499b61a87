// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/stable_index.h"

// Runs follow each other, so first[r] = last[r - 1] + 1. Every copy writes its run's last
// (the run's last copy writes it last), so that no branch waits on where a run ends: runs
// of random lengths would mispredict about once each.
int find_runs(const double* tau, int len, int* first, int* last) {
  int runs = 0;
  for (int i = 0; i < len; ++i) {
    runs += i == 0 || tau[i] != tau[i - 1];
    last[runs - 1] = i + runs;
  }
  first[0] = 0;
  for (int r = 1; r < runs; ++r) first[r] = last[r - 1] + 1;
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
