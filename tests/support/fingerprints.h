// SPDX-License-Identifier: BSD-3-Clause
// Results recorded in a test's source as 64-bit fingerprints (hashes of their bits), and
// the check against them. A failure names the first fingerprint that differs, with both
// values and the case it belongs to. With REGENERATE_FINGERPRINTS=1 in the environment
// the check prints the current table, ready to paste over the recorded one, instead of
// failing:
//   REGENERATE_FINGERPRINTS=1 build/tests/unit_tests --gtest_filter='<the test>'
#pragma once

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fingerprints {

// now[i] is case i's fingerprint as the code gives it today, or empty for a case the test
// does not compare; names a case for messages ("curve 17: degree 3 by 2").
using Now = std::vector<std::optional<std::uint64_t>>;
using CaseName = std::function<std::string(std::size_t)>;

inline bool regenerating() {
  const char* value = std::getenv("REGENERATE_FINGERPRINTS");
  return value && *value && std::strcmp(value, "0") != 0;
}

// The table to paste: today's fingerprint of each case compared, the recorded one of each
// case not compared, three to a line as the recorded tables are written.
inline void print_table(std::ostream& out, const char* table,
                        const std::vector<std::uint64_t>& recorded, const Now& now) {
  out << "// " << table << ": " << now.size() << " fingerprints\n";
  for (std::size_t i = 0; i < now.size(); ++i) {
    const std::uint64_t value = now[i] ? *now[i] : i < recorded.size() ? recorded[i] : 0;
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull,", value);
    out << (i % 3 == 0 ? "    " : " ") << text << (i % 3 == 2 || i + 1 == now.size() ? "\n" : "");
  }
}

// Every fingerprint in now that is set equals the recorded one of its case. Fails once,
// naming the first case that differs and how many differ; regenerates instead when asked.
inline void expect_recorded(const char* table, const std::vector<std::uint64_t>& recorded,
                            const Now& now, const CaseName& name_of = nullptr) {
  if (regenerating()) {
    print_table(std::cout, table, recorded, now);
    return;
  }
  ASSERT_EQ(now.size(), recorded.size()) << table << ": cases and recorded fingerprints";
  std::size_t first = now.size();
  std::size_t differ = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (!now[i] || *now[i] == recorded[i]) continue;
    if (differ++ == 0) first = i;
  }
  if (differ == 0) return;
  char values[96];
  std::snprintf(values, sizeof values, "0x%016" PRIx64 " now, 0x%016" PRIx64 " recorded",
                *now[first], recorded[first]);
  ADD_FAILURE() << table << ": fingerprint " << first
                << (name_of ? " (" + name_of(first) + ")" : std::string()) << " is " << values
                << "; " << differ << " of " << now.size()
                << " differ. If the change is meant, run the test with "
                   "REGENERATE_FINGERPRINTS=1 and paste the table it prints.";
}

}  // namespace fingerprints
