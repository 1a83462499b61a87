// SPDX-License-Identifier: BSD-3-Clause
// The shortest text that reads back as the same double: exact texts on a table of hard
// doubles, and on every power of two and many random bit patterns, that it reads back
// bit for bit and that no text of one digit fewer does. Where the standard library has
// the floating-point std::to_chars, its shortest form is the oracle for the whole text.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "host/shortest_double.h"

// The floating-point overloads, where the library has them (not Apple's before macOS
// 13.3, not GCC's before 11).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define HAVE_FLOAT_TO_CHARS 1
#endif

namespace {

std::string text_of(double x) {
  char text[kShortestDoubleSize];
  const int n = shortest_double(x, text, sizeof text);
  EXPECT_EQ(n, static_cast<int>(std::strlen(text)));
  return text;
}

std::uint64_t bits_of(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double from_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The significant digits of a decimal text and the power of ten of the first one.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits digits_of(const std::string& text) {
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(text[0] == '-' ? 1 : 0, e - (text[0] == '-' ? 1 : 0));
  const std::size_t point = mantissa.find('.');
  const std::size_t whole = point == std::string::npos ? mantissa.size() : point;
  if (point != std::string::npos) mantissa.erase(point, 1);
  Digits d;
  d.exponent = static_cast<int>(whole) - 1 +
               (e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1));
  std::size_t first = 0;
  while (first + 1 < mantissa.size() && mantissa[first] == '0') ++first;
  d.exponent -= static_cast<int>(first);
  d.digits = mantissa.substr(first);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

double read(const std::string& digits, int exponent) {
  return std::strtod(("0." + digits + "e" + std::to_string(exponent + 1)).c_str(), nullptr);
}

// The digits without their last, rounded down and up: every decimal of one digit fewer
// that lies nearer x than these two does not exist, so neither may read back as x.
void expect_no_shorter(double x, const Digits& d) {
  if (d.digits.size() <= 1) return;
  std::string down = d.digits.substr(0, d.digits.size() - 1);
  std::string up = down;
  int i = static_cast<int>(up.size()) - 1;
  for (; i >= 0 && up[i] == '9'; --i) up[i] = '0';
  int up_exponent = d.exponent;
  if (i < 0) {
    up.insert(up.begin(), '1');
    ++up_exponent;
  } else {
    ++up[i];
  }
  const double sign = std::signbit(x) ? -1.0 : 1.0;
  EXPECT_NE(sign * read(down, d.exponent), x) << down << " reads back";
  EXPECT_NE(sign * read(up, up_exponent), x) << up << " reads back";
}

// Reads back bit for bit, no digit fewer does (an integer text instead has every digit
// exact), and, with to_chars, the text is to_chars' own.
void expect_shortest(double x) {
  const std::string text = text_of(x);
  SCOPED_TRACE(text);
  EXPECT_EQ(bits_of(std::strtod(text.c_str(), nullptr)), bits_of(x));
  if (text.find_first_of(".e") == std::string::npos) {
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.0f", x);
    EXPECT_EQ(text, exact);
  } else {
    expect_no_shorter(x, digits_of(text));
  }
#ifdef HAVE_FLOAT_TO_CHARS
  char expected[64];
  *std::to_chars(expected, expected + sizeof expected - 1, x).ptr = '\0';
  EXPECT_EQ(text, expected);
#endif
}

TEST(ShortestDouble, HardDoublesGiveTheirShortestText) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.3, "0.3"},
      {1.0 / 3.0, "0.3333333333333333"},
      {3e9, "3e+09"},
      {100000.0, "1e+05"},
      {123456.0, "123456"},
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {1e21, "1e+21"},
      {1e23, "1e+23"},
      {9007199254740992.0, "9007199254740992"},     // 2^53
      {9223372036854775808.0, "9223372036854775808"},  // 2^63: fixed, every digit exact
      {1.2345678901234568e20, "123456789012345683968"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {-DBL_MAX, "-1.7976931348623157e+308"},
      {DBL_MIN, "2.2250738585072014e-308"},           // the smallest normal
      {std::nextafter(DBL_MIN, 0.0), "2.225073858507201e-308"},  // the largest subnormal
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {-std::numeric_limits<double>::denorm_min(), "-5e-324"},
      {2.0 * std::numeric_limits<double>::denorm_min(), "1e-323"},
      {std::ldexp(1.0, -1022) * 0.5, "1.1125369292536007e-308"},
      {std::ldexp(1.0, 1023), "8.98846567431158e+307"},
      {std::nextafter(1.0, 2.0), "1.0000000000000002"},
      {std::nextafter(1.0, 0.0), "0.9999999999999999"},
      {2147483648.0, "2147483648"},
      {-2147483649.0, "-2147483649"},
      {5e-5, "5e-05"},
      {1e100, "1e+100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_of(c.x), c.text);
    expect_shortest(c.x);
  }
}

TEST(ShortestDouble, EveryPowerOfTwoReadsBackShortest) {
  for (int e = -1074; e <= 1023; ++e) {
    SCOPED_TRACE(e);
    expect_shortest(std::ldexp(1.0, e));
    expect_shortest(-std::ldexp(1.0, e));
  }
}

TEST(ShortestDouble, RandomBitPatternsReadBackShortest) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 100000; ++i) {
    const double x = from_bits(random());
    if (!std::isfinite(x)) continue;
    expect_shortest(x);
    if (::testing::Test::HasFailure()) break;  // one pattern's failures are enough
  }
}

TEST(ShortestDouble, TooSmallABufferGetsNothing) {
  char text[kShortestDoubleSize - 1] = "x";
  EXPECT_EQ(shortest_double(0.5, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
}

}  // namespace
