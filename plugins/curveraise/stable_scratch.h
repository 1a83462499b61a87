// SPDX-License-Identifier: BSD-3-Clause
// The stable method's scratch: one block per call, carved into rows. scratch_layout is the
// one table of the rows' sizes: the block's size (block_bytes) and every row's place
// (carve) both come from it.
#pragma once

#include <array>
#include <cstddef>

// The rows, in the order they are carved.
enum Row {
  kValues,         // the distinct interior values
  kToInsert,       // the values a base or tau* is refined at
  kBetweenPoints,  // a curve between the steps (Q's turn partner)
  kBetweenKnots,   // its knots (Kh's)
  kBasePoints,     // a base,
  kBaseKnots,      // its knots
  kRefinedPoints,  // tau*'s points
  kStretchPoints,  // one chain's stretch,
  kStretchKnots,   // its knots,
  kStretchValues,  // the values inserted into it
  kShares,         // share[c] = c / p, c = 1 .. p
  kRunFirst,       // the rows of ints, after those of doubles so that every row is aligned
  kRunLast,
  kReachLo,
  kReachHi,
  kRows
};
using Rows = std::array<std::size_t, kRows>;  // the elements of each row

struct Layout {
  Rows rows;
  std::size_t base_room;     // a base is made from inputs of up to this many points
  std::size_t stretch_room;  // the most points of a stretch
};

// The rows for raising dim x nc points of degree d, with s distinct interior values, by
// t >= 1. Step j raises nc + (j - 1)(s + 1) points to nc + j (s + 1), so step t's input is
// the largest curve the between rows hold (every output but the last), of degree ph - 1 at
// most. Bases: in step j every interior run of tau' holds j + 1 copies at least and q = d +
// j - 1, so a chain's reach q - copies(v) <= d - 2 takes a neighbour's j + 1 copies only
// while j <= d - 3. Bases are made in those steps only (chain_classes, base_room), from
// inputs refined at fewer than s values.
Layout scratch_layout(int d, int dim, int nc, int t, std::size_t s);

// The bytes of a block that holds the rows.
std::size_t block_bytes(const Rows& rows);

// Where each row starts in a block of block_bytes(rows).
using Carved = std::array<char*, kRows>;
Carved carve(void* block, const Rows& rows);

inline double* doubles_at(const Carved& at, Row r) { return reinterpret_cast<double*>(at[r]); }
inline int* ints_at(const Carved& at, Row r) { return reinterpret_cast<int*>(at[r]); }
