// SPDX-License-Identifier: BSD-3-Clause
// Planted for the unit tests under libc++: expected values taken from the draws of
// <random>'s distributions, which the standard leaves to each library (these are GCC's).
#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(PlantedRandomDraws, SameOnEveryLibrary) {
  std::mt19937 generator(7);
  std::uniform_int_distribution<int> draw(0, 99);
  std::vector<int> drawn;
  for (int i = 0; i < 4; ++i) drawn.push_back(draw(generator));
  EXPECT_EQ(drawn, (std::vector<int>{7, 22, 77, 31}));
}
