// SPDX-License-Identifier: BSD-3-Clause
// The shortest decimal text that reads back as the same double, from the C library's
// correctly rounded printf and strtod alone: no floating-point std::to_chars, which
// Apple's library marks unavailable before macOS 13.3 and GCC's lacks before GCC 11.
#pragma once

#include <cstddef>

// Room for every finite double's text and its terminating NUL.
constexpr std::size_t kShortestDoubleSize = 32;

// Writes finite x into text (size >= kShortestDoubleSize) and returns its length: the
// fewest significant digits, 1 to 17, that strtod reads back as x, laid out as
// std::to_chars without a format lays them out: fixed ("0.30000000000000004", "123456")
// or scientific ("3e+09", "5e-324"), whichever is shorter, fixed on a tie; an integer in
// fixed form has all its digits exact ("9223372036854775808" for 2^63). Negative zero is
// "-0". The decimal point is always '.', whatever the locale.
int shortest_double(double x, char* text, std::size_t size);
