// SPDX-License-Identifier: BSD-3-Clause
#include "plugins/curveraise/stable_scratch.h"

#include <algorithm>

#include "plugins/curveraise/stable_index.h"

namespace {

// The enum's order decides the type: rows before kRunFirst hold doubles, the rest ints, so a new
// row must go on the matching side.
constexpr std::size_t element_size(int row) {
  return row < kRunFirst ? sizeof(double) : sizeof(int);
}

}  // namespace

Layout scratch_layout(int d, int dim, int nc, int t, std::size_t s) {
  const std::size_t ph = static_cast<std::size_t>(d) + t;
  const auto input_of_step = [nc, s](int j) {
    return static_cast<std::size_t>(nc) + static_cast<std::size_t>(j - 1) * (s + 1);
  };
  const std::size_t n = input_of_step(t);
  // With d = 5 and t = 4 this is 2, so nb is step 2's input, nc + s + 1 points; with d <= 3 both
  // base rows stay empty.
  const int base_steps = std::min(t, d - 3);
  const std::size_t nb = base_steps > 0 ? input_of_step(base_steps) : 0;
  const std::size_t dims = static_cast<std::size_t>(dim);
  const std::size_t stretch = static_cast<std::size_t>(stretch_points(d + t));
  Rows rows{};
  rows[kValues] = s;
  rows[kToInsert] = s;
  rows[kBetweenPoints] = dims * n;
  // n points of degree ph - 1 need n + (ph - 1) + 1 knots.
  rows[kBetweenKnots] = n + ph;
  rows[kBasePoints] = nb > 0 ? dims * (nb + s) : 0;
  rows[kBaseKnots] = nb > 0 ? nb + s + ph : 0;
  rows[kRefinedPoints] = dims * (n + s);
  rows[kStretchPoints] = dims * stretch;
  rows[kStretchKnots] = static_cast<std::size_t>(stretch_knots(d + t));
  rows[kStretchValues] = static_cast<std::size_t>(stretch_values(d + t));
  rows[kShares] = ph + 1;                                   // share[1 .. p]
  // The s interior runs plus the two end runs.
  for (int r = kRunFirst; r < kRows; ++r) rows[r] = s + 2;  // one per run of tau'
  return {rows, nb, stretch};
}

std::size_t block_bytes(const Rows& rows) {
  std::size_t bytes = 0;
  for (int r = 0; r < kRows; ++r) bytes += rows[r] * element_size(r);
  return bytes;
}

// Steps through the rows in the order and sizes block_bytes sums, so the last ends where the block
// does; an empty row shares its successor's address.
Carved carve(void* block, const Rows& rows) {
  Carved at{};
  char* next = static_cast<char*>(block);
  for (int r = 0; r < kRows; ++r) {
    at[r] = next;
    next += rows[r] * element_size(r);
  }
  return at;
}
