// SPDX-License-Identifier: BSD-3-Clause
// The check of recorded fingerprints: it must fail on a changed result, say which one, and
// print a table that reads back as the recorded one.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/fingerprints.h"

namespace {

const std::vector<std::uint64_t> kRecorded = {0x1, 0x2, 0x3, 0x4};

TEST(RecordedFingerprints, PassWhereEveryComparedCaseMatches) {
  fingerprints::expect_recorded("table", kRecorded, {0x1, std::nullopt, 0x3, 0x4});
}

TEST(RecordedFingerprints, NameTheFirstThatDiffersAndHowMany) {
  if (fingerprints::regenerating()) GTEST_SKIP() << "regenerating: nothing fails";
  const fingerprints::Now now = {0x1, 0x20, std::nullopt, 0x40};
  const auto name = [](std::size_t i) { return "case " + std::to_string(i * 10); };
  EXPECT_NONFATAL_FAILURE(fingerprints::expect_recorded("table", kRecorded, now, name),
                          "table: fingerprint 1 (case 10) is 0x0000000000000020 now, "
                          "0x0000000000000002 recorded; 2 of 4 differ");
}

TEST(RecordedFingerprints, PrintTodaysTableKeepingTheCasesNotCompared) {
  std::ostringstream out;
  fingerprints::print_table(out, "table", kRecorded, {0x10, std::nullopt, 0x30, 0x40});
  EXPECT_EQ(out.str(),
            "// table: 4 fingerprints\n"
            "    0x0000000000000010ull, 0x0000000000000002ull, 0x0000000000000030ull,\n"
            "    0x0000000000000040ull,\n");
}

}  // namespace
