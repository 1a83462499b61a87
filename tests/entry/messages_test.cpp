// SPDX-License-Identifier: BSD-3-Clause
// The messages each plug-in's help quotes, as err.message holds them in MATLAB and in
// Octave: the stand-in forms err.message from the text the way each host does. An
// identified message ends without a line feed, so MATLAB's err.message is the quoted
// text and Octave's the same after "<plug-in>: ". The count messages keep their texts,
// line feed included, which Octave drops and MATLAB keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/entry_checks.h"

namespace {

using entry::Args;
using standin::matrix, standin::row, standin::scalar;

// The help text of plugins/<name>/<name>.m: its leading comment block, each line without
// its "%" and indentation, joined by single spaces, so that a quote wrapped over two
// lines reads as one.
std::string help_text(const std::string& name) {
  std::ifstream file(std::string(SOURCE_DIR "/plugins/") + name + "/" + name + ".m");
  std::string line, text;
  while (std::getline(file, line) && !line.empty() && line[0] == '%') {
    const std::size_t start = line.find_first_not_of("% ");
    if (start != std::string::npos) text += (text.empty() ? "" : " ") + line.substr(start);
  }
  return text;
}

Args quadratic(std::vector<double> K, double u) {  // P of curvepoint's example
  return {scalar(2), matrix(2, 5, {0, 0, 1, 2, 3, 3, 4, 1, 5, 0}), row(K), scalar(u)};
}
Args cubic(std::vector<double> K, double fourth) {  // P of curverefine's and curveraise's
  return {scalar(3), matrix(2, 5, {0, 0, 1, 2, 2, 3, 3, 1, 4, 0}), row(K), scalar(fourth)};
}

struct Quoted {
  const char* plugin;
  Args args;
  int nlhs;
  const char* id;       // "" for a count message
  const char* matlab;   // err.message in MATLAB
  const char* quoted;   // the help's text: Octave's err.message after "<plug-in>: "
};

TEST(Messages, ErrMessageIsTheHelpsTextInBothHosts) {
  const std::vector<double> cubic_knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  Quoted rows[] = {
      {"curvepoint", quadratic({0, 0, 0, 1, 2, 3}, 0.5), 1, "curvepoint:knots",
       "knot vector needs at least 8 values for 5 control points of degree 2, got 6",
       "knot vector needs at least 8 values for 5 control points of degree 2, got 6"},
      {"curvediff", {scalar(2), matrix(2, 3, {0, 0, 1, 2, 2, 0}), row({0, 0, 1, 1})}, 2,
       "curvediff:knots",
       "knot vector needs exactly 6 values for 3 control points of degree 2, got 4",
       "knot vector needs exactly 6 values for 3 control points of degree 2, got 4"},
      {"curverefine", cubic(cubic_knots, 1.5), 2, "curverefine:newknots",
       "new knots must lie within the parameter range [0, 1], but new knot 1 is 1.5",
       "new knots must lie within the parameter range [0, 1], but new knot 1 is 1.5"},
      {"curveraise", cubic(cubic_knots, -1), 2, "curveraise:increment",
       "increment must be at least 0, got -1", "increment must be at least 0, got -1"},
      {"curvepoint", quadratic({0, 0, 0, 1, 2, 3, 3, 3}, 0.5), 2, "",
       "One output required\n", "One output required"},
      {"curvediff", {scalar(2), matrix(1, 1, {0}), row({0})}, 3, "",
       "Two output required maximum\n", "Two output required maximum"},
      {"curverefine", cubic(cubic_knots, 0.5), 3, "",
       "Maximum of two outputs required\n", "Maximum of two outputs required"},
      {"curveraise", cubic(cubic_knots, 1), 3, "",
       "Maximum of two outputs required\n", "Maximum of two outputs required"},
  };
  for (const Quoted& q : rows) {
    SCOPED_TRACE(std::string(q.plugin) + ": " + q.quoted);
    EXPECT_NE(help_text(q.plugin).find(std::string("\"") + q.quoted + "\""), std::string::npos)
        << "help " << q.plugin << " does not quote it";
    const standin::Call call = entry::plugin(q.plugin).call(q.nlhs, q.args.all());
    ASSERT_TRUE(call.failed);
    EXPECT_EQ(call.id, q.id);
    EXPECT_EQ(standin::matlab_message(call), q.matlab);
    EXPECT_EQ(standin::octave_message(call), std::string(q.plugin) + ": " + q.quoted);
  }
}

// The warnings each help quotes, as the calls give them.
TEST(Messages, WarningsAreTheHelpsText) {
  const std::vector<double> quadratic_knots = {0, 0, 0, 1, 2, 3, 3, 3};
  const std::vector<double> cubic_knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  struct Warned {
    const char* plugin;
    Args args;
    const char* id;
    const char* quoted;
  };
  Warned rows[] = {
      {"curvepoint", quadratic({0, 0, 0, 1, 2, 3, 3, 3, 7, 8}, 0.5), "curvepoint:extraknots",
       "knot vector has 10 values, but 5 control points of degree 2 use only the first 8, "
       "K(1:8)"},
      {"curvepoint",
       quadratic(quadratic_knots, 0.5).with(3, matrix(100, 1, std::vector<double>(100, 0.5))),
       "curvepoint:column",
       "parameters are a 100x1 column: only the first value is evaluated; pass a row, U(:).', "
       "for all of them"},
      {"curverefine", cubic(cubic_knots, 0.5).with(3, matrix(3, 1, {0.25, 0.5, 0.75})),
       "curverefine:column",
       "new knots are a 3x1 column: only the first value is inserted; pass a row, X(:).', for "
       "all of them"},
  };
  for (const Warned& w : rows) {
    SCOPED_TRACE(std::string(w.plugin) + ": " + w.quoted);
    EXPECT_NE(help_text(w.plugin).find(std::string("\"") + w.quoted + "\""), std::string::npos)
        << "help " << w.plugin << " does not quote it";
    const standin::Call call = entry::plugin(w.plugin).call(1, w.args.all());
    ASSERT_FALSE(call.failed) << call.message;
    ASSERT_EQ(call.warnings.size(), 1u);
    EXPECT_EQ(call.warnings[0].id, w.id);
    EXPECT_EQ(call.warnings[0].message, w.quoted);
  }
}

// The count messages with too few arguments, quoted in the help too.
TEST(Messages, InputCountMessagesAreTheHelpsText) {
  const std::pair<const char*, const char*> rows[] = {
      {"curvepoint", "Four inputs required"}, {"curvediff", "Three inputs required"},
      {"curverefine", "Four inputs required"}, {"curveraise", "Four inputs required"}};
  for (const auto& [plugin, quoted] : rows) {
    SCOPED_TRACE(plugin);
    EXPECT_NE(help_text(plugin).find(std::string("\"") + quoted + "\""), std::string::npos);
    const standin::Call call = entry::plugin(plugin).call(1, {});
    EXPECT_EQ(standin::matlab_message(call), std::string(quoted) + "\n");
    EXPECT_EQ(standin::octave_message(call), std::string(plugin) + ": " + quoted);
  }
}

}  // namespace
