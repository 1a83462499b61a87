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

TEST(SeedCorpus, ExamplesGiveTheDocumentedResults) {
  struct Case {
    const char* plugin;
    const char* name;
    fuzz::Plan plan;
    std::vector<double> result;
  };
  const Case cases[] = {
      {"curvepoint", "example-quadratic", {4, 1, fuzz::Extra::Parameters}, {0, 0, 1, 1.625, 2, 2.5, 5, 0}},
      {"curvepoint", "example-degree0", {4, 1, fuzz::Extra::Parameters}, {10, 10, 20, 30, 30}},
      {"curvediff", "example-uneven", {3, 2, fuzz::Extra::None}, {20.0 / 3, 4, 20.0 / 7}},
      {"curverefine", "example-full-multiplicity", {4, 2, fuzz::Extra::NewKnots},
       {0, 0, 1, 2, 1.5, 2.5, 2, 2.25, 2, 2.25, 2.5, 2, 3, 1, 4, 0}},
      {"curveraise", "example-cubic", {4, 2, fuzz::Extra::Increment},
       {0, 0, 0.75, 1.5, 1.25, 2.25, 2, 2.625, 2.75, 1.5, 3.25, 0.75, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = seed(c.plugin, c.name);
    ASSERT_FALSE(bytes.empty());
    const fuzz::Input input = fuzz::read_call(bytes.data(), bytes.size(), c.plan);
    std::vector<const mxArray*> argv;
    for (const standin::Array& a : input.args) argv.push_back(a.get());
    const standin::Call call = entry::plugin(c.plugin).call(input.nlhs, argv);
    ASSERT_FALSE(call.failed) << call.message;
    EXPECT_EQ(standin::values(call.slots[0].get()), c.result);
  }
}

}  // namespace
