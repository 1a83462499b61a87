// SPDX-License-Identifier: BSD-3-Clause
// Planted for the macOS compile check: the shortest text of a double by floating-point
// std::to_chars, which Apple's libc++ marks unavailable before macOS 13.3.
#include <charconv>

int shortest_text(double x, char* first, char* last) {
  return static_cast<int>(std::to_chars(first, last, x).ptr - first);
}
