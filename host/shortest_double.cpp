// SPDX-License-Identifier: BSD-3-Clause
#include "host/shortest_double.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// x = (negative ? -1 : 1) * 0.d1 d2 ... dn * 10^(exponent + 1): digits d1 ... dn, n = count,
// the first of them at 10^exponent.
struct Decimal {
  bool negative;
  char digits[18];
  int count;
  int exponent;
};

// True when strtod reads the digits of d back as x. The text has no decimal point
// ("-7120236347223045e-322"), so the locale cannot change how it reads.
bool reads_back(const Decimal& d, double x) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%.*se%d", d.negative ? "-" : "", d.count, d.digits,
                d.exponent - d.count + 1);
  return std::strtod(text, nullptr) == x;
}

// x with `count` significant digits, correctly rounded by printf; true when they read
// back as x.
bool round_to(double x, int count, Decimal& d) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", count - 1, x);
  const char* c = text;
  d.negative = *c == '-';
  if (d.negative) ++c;
  d.count = 0;
  // Digits up to the exponent; whatever else stands among them is the locale's point.
  for (; *c != 'e' && *c != 'E' && *c != '\0'; ++c)
    if (std::isdigit(static_cast<unsigned char>(*c)) && d.count < 17) d.digits[d.count++] = *c;
  d.exponent = *c ? static_cast<int>(std::strtol(c + 1, nullptr, 10)) : 0;
  return reads_back(d, x);
}

// The decimal of d's digit count one unit in its last digit further from zero, its
// trailing zeros dropped (9.99 gives 1). At a power of two the doubles below lie twice
// as close as those above, so the decimal nearest x may miss while this one reads back
// (2^-1017 is 7.120236347223045e-307 although 7.120236347223044e-307 is nearer).
void step_up(Decimal& d) {
  int i = d.count - 1;
  for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
  if (i < 0) {
    d.digits[0] = '1';
    ++d.exponent;
  } else {
    ++d.digits[i];
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// Appends the characters of s to text at `at`; returns the new end.
int append(char* text, int at, const char* s, int n) {
  for (int i = 0; i < n; ++i) text[at++] = s[i];
  return at;
}

// "-ddd.ddd" or "0.000ddd"; an integer with all its digits exact, as printf's %f and
// std::to_chars write it (2^63 is 9223372036854775808, not 9223372036854776000).
int write_fixed(const Decimal& d, double x, char* text) {
  if (d.exponent + 1 >= d.count) return std::snprintf(text, kShortestDoubleSize, "%.0f", x);
  int at = append(text, 0, "-", d.negative ? 1 : 0);
  if (d.exponent < 0) {
    at = append(text, at, "0.", 2);
    for (int i = 0; i < -d.exponent - 1; ++i) text[at++] = '0';
    return append(text, at, d.digits, d.count);
  }
  const int whole = d.exponent + 1;  // digits before the point
  at = append(text, at, d.digits, whole);
  text[at++] = '.';
  return append(text, at, d.digits + whole, d.count - whole);
}

// "-d.ddde+XX", with at least two exponent digits, as printf writes them.
int write_scientific(const Decimal& d, char* text) {
  int at = append(text, 0, "-", d.negative ? 1 : 0);
  text[at++] = d.digits[0];
  if (d.count > 1) {
    text[at++] = '.';
    at = append(text, at, d.digits + 1, d.count - 1);
  }
  return at + std::snprintf(text + at, 8, "e%+03d", d.exponent);
}

int fixed_length(const Decimal& d) {
  const int sign = d.negative ? 1 : 0;
  if (d.exponent < 0) return sign + 1 + -d.exponent + d.count;
  const int whole = d.exponent + 1;
  return sign + (d.count <= whole ? whole : d.count + 1);
}

int scientific_length(const Decimal& d) {
  const int e = d.exponent < 0 ? -d.exponent : d.exponent;
  return (d.negative ? 1 : 0) + d.count + (d.count > 1 ? 1 : 0) + 2 + (e >= 100 ? 3 : 2);
}

}  // namespace

int shortest_double(double x, char* text, std::size_t size) {
  if (size < kShortestDoubleSize) {
    if (size > 0) text[0] = '\0';
    return 0;
  }
  Decimal d{};
  // 17 significant digits always read back; fewer may.
  for (int count = 1; count <= 17; ++count) {
    if (round_to(x, count, d) || count == 17) break;
    Decimal up = d;
    step_up(up);
    if (reads_back(up, x)) {
      d = up;
      break;
    }
  }
  const int n = fixed_length(d) <= scientific_length(d) ? write_fixed(d, x, text)
                                                        : write_scientific(d, text);
  text[n] = '\0';
  return n;
}
