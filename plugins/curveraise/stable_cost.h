// SPDX-License-Identifier: BSD-3-Clause
// The stable method's cost model: how many classes of interior values one raise by one
// sorts them into (stable_raise.h), estimated from the run pattern alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/curveraise/stable_index.h"

// What v's chain costs from a base of m classes, in point operations: nothing where the
// base holds every run it needs; otherwise copying its stretch (about the span of tau'
// from the lowest to the highest run inserted, and q points) and q blends per value
// inserted. The base lacks v's own class: the runs whose distance to v is a multiple of m.
std::int64_t chain_cost(int q, int v, int lo, int hi, int m, const Runs& runs);

// The most classes chain_classes tries. Its estimate falls with m while the chains' cost
// (about s q^2 / m with simple knots) outweighs the bases' (about m (n + s q)): least near
// m = q / sqrt(q + n / s), at most about sqrt(q) <= 10; and no m above (q - 2) / 2 <= 48,
// the most runs a chain reaches on a side, lowers any chain's cost. Measured: no step chose
// more than 12 classes (degree 99, simple uniform knots, where chains reach farthest), at
// most 7 on the bench's curveraise cases, and a cap of 100 changed no choice there nor on
// 3000 random curves (degree up to 97, 100 to 600 interior values). The cap bounds the
// search: each m tried adds up chain costs over the runs.
constexpr int kMostClasses = 16;

// The number of classes m for which one raise of n points of degree q costs least, in point
// operations:
//  - m = 1: tau* from the input, q blends for each of the s values, and the chains;
//  - m >= 2: m bases, each a copy of the input's n points and q blends for each value of
//    another class, m n + (m - 1) s q in all; tau* from base 0, q blends for each of about
//    s / m values; and the chains, from their bases.
// Bases have room only for inputs of up to base_room points. A candidate stops adding up
// chains once it costs as much as the best so far.
int chain_classes(int q, int n, const Runs& runs, const Reach& reach, std::size_t base_room);
