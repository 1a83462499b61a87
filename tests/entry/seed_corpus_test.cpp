// SPDX-License-Identifier: BSD-3-Clause
// The committed fuzz seeds decode to the calls they were written for.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_call.h"
#include "standin_host.h"
#include "support/entry_checks.h"

namespace {

std::vector<std::uint8_t> seed(const std::string& plugin, const std::string& name) {
  std::ifstream file(std::string(SOURCE_DIR "/tests/fuzz/corpus/") + plugin + "/" + name,
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The call the seed decodes to, made through the stand-in host; an empty or missing seed
// fails the test.
standin::Call run_seed(const std::string& plugin, const std::string& name) {
  const std::vector<std::uint8_t> bytes = seed(plugin, name);
  EXPECT_FALSE(bytes.empty()) << "no seed " << plugin << "/" << name;
  const fuzz::Input input = fuzz::read_call(bytes.data(), bytes.size(), fuzz::plan_of(plugin));
  std::vector<const mxArray*> argv;
  for (const standin::Array& a : input.args) argv.push_back(a.get());
  return entry::plugin(plugin.c_str()).call(input.nlhs, argv);
}

TEST(SeedCorpus, ExamplesGiveTheDocumentedResults) {
  struct Case {
    const char* plugin;
    const char* name;
    std::vector<double> result;
  };
  const Case cases[] = {
      {"curvepoint", "example-quadratic", {0, 0, 1, 1.625, 2, 2.5, 5, 0}},
      {"curvepoint", "example-degree0", {10, 10, 20, 30, 30}},
      {"curvepoint", "subnormal-span", {1, 5}},
      {"curvediff", "example-uneven", {20.0 / 3, 4, 20.0 / 7}},
      {"curvediff", "subnormal-step", {0x1p74}},
      {"curverefine", "example-full-multiplicity",
       {0, 0, 1, 2, 1.5, 2.5, 2, 2.25, 2, 2.25, 2.5, 2, 3, 1, 4, 0}},
      {"curveraise", "example-cubic",
       {0, 0, 0.75, 1.5, 1.25, 2.25, 2, 2.625, 2.75, 1.5, 3.25, 0.75, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const standin::Call call = run_seed(c.plugin, c.name);
    ASSERT_FALSE(call.failed) << call.message;
    EXPECT_EQ(standin::values(call.slots[0].get()), c.result);
  }
}

// The arrays of more than two dimensions hold values that would make a valid call if read
// flat: each plug-in rejects them by their dimensions.
TEST(SeedCorpus, ArraysOfMoreDimensionsAreRejected) {
  for (const fuzz::PluginPlan& p : fuzz::kPlans)
    for (int at = 0; at < 3; ++at) {
      const std::string name = "break-many-dims-" + std::to_string(at);
      SCOPED_TRACE(std::string(p.plugin) + "/" + name);
      const standin::Call call = run_seed(p.plugin, name);
      EXPECT_TRUE(call.failed);
      EXPECT_EQ(call.id, std::string(p.plugin) + ":size") << call.message;
    }
}

// The large seeds decode to valid calls on curves of the sizes they are named for.
TEST(SeedCorpus, LargeSeedsGiveCurvesOfUsersSizes) {
  struct Case {
    const char* name;
    int d, distinct, t;  // degree, distinct interior values, increment
  };
  const Case cases[] = {
      {"large-quintic-simple", 5, 300, 1},      {"large-cubic-even", 3, 3000, 2},
      {"large-degree97-drawn", 97, 122, 3},     {"large-degree30-joined", 30, 200, 20},
      {"large-degree12-decades", 12, 922, 10},  {"large-beyond-trusted-scale", 4, 800, 5},
      {"large-near-largest-double", 6, 300, 4}, {"large-near-smallest-normal", 7, 400, 3},
      {"large-subnormal", 5, 200, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = seed("curveraise", c.name);
    const fuzz::Input input =
        fuzz::read_call(bytes.data(), bytes.size(), fuzz::plan_of("curveraise"));
    ASSERT_EQ(input.args.size(), 4u);
    EXPECT_EQ(standin::values(input.args[0].get())[0], c.d);
    EXPECT_EQ(standin::values(input.args[3].get())[0], c.t);
    const std::vector<double> K = standin::values(input.args[2].get());
    const size_t nc = standin::cols(input.args[1].get());
    EXPECT_EQ(K.size(), nc + c.d + 1);
    int distinct = 0;
    for (size_t i = c.d + 1; i < nc; ++i) distinct += K[i] != K[i - 1];
    EXPECT_EQ(distinct, c.distinct);
    const standin::Call call = run_seed("curveraise", c.name);
    EXPECT_FALSE(call.failed) << call.message;
  }
}

}  // namespace
