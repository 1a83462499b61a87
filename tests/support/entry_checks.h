// What the entry tests of every plug-in check after a call through the stand-in host.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "standin_host.h"

namespace entry {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The stand-in build of a plug-in, loaded once per test program.
inline const standin::Plugin& plugin(const char* name) {
  static std::vector<std::pair<std::string, std::unique_ptr<standin::Plugin>>> loaded;
  for (const auto& p : loaded)
    if (p.first == name) return *p.second;
  loaded.emplace_back(name, std::make_unique<standin::Plugin>(std::string(STANDIN_DIR "/") + name + ".so"));
  return *loaded.back().second;
}

// What every call must leave behind, whether it failed or not.
inline void expect_clean(const standin::Call& call) {
  EXPECT_FALSE(call.slot_overrun);
  EXPECT_EQ(call.outstanding, 0u);
  EXPECT_EQ(call.stray_arrays, 0u);
  EXPECT_TRUE(call.misuse.empty()) << call.misuse.front();
}

// A rejected call: the error came before anything was allocated or created.
inline void expect_rejected(const standin::Call& call, const std::string& id,
                            const std::string& message) {
  EXPECT_TRUE(call.failed);
  EXPECT_EQ(call.id, id);
  EXPECT_EQ(call.message, message);
  EXPECT_EQ(call.count(standin::Service::Malloc), 0u);
  EXPECT_EQ(call.count(standin::Service::CreateDoubleMatrix), 0u);
  expect_clean(call);
}

struct CountCase {
  int nargs;
  int nlhs;
  const char* message;
};

// Wrong counts: the count message and no other service call, so nothing is read,
// allocated or created. Arguments past those of a valid call repeat its last one.
inline void expect_count_checks(const standin::Plugin& plugin,
                                const std::vector<const mxArray*>& valid,
                                std::initializer_list<CountCase> cases) {
  for (const CountCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nargs << " arguments, " << c.nlhs << " results");
    std::vector<const mxArray*> args = valid;
    args.resize(c.nargs, valid.back());
    const standin::Call call = plugin.call(c.nlhs, args);
    expect_rejected(call, "", c.message);
    ASSERT_EQ(call.events.size(), 1u);
    EXPECT_EQ(call.events[0].service, standin::Service::ErrMsgTxt);
    EXPECT_EQ(call.slots[0].get(), nullptr);
  }
}

// Equal bit for bit, NaN matching NaN, and never the stand-in's unwritten marker.
inline void expect_values(const mxArray* result, const std::vector<double>& expected) {
  const std::vector<double> got = standin::values(result);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_FALSE(standin::unwritten(got[i])) << "element " << i << " never written";
    EXPECT_TRUE(got[i] == expected[i] || (std::isnan(got[i]) && std::isnan(expected[i])))
        << "element " << i << ": " << got[i] << " for " << expected[i];
  }
}

// The call's events of the given services, in order.
inline std::vector<standin::Event> only(const standin::Call& call,
                                        std::initializer_list<standin::Service> services) {
  std::vector<standin::Event> events;
  for (const standin::Event& e : call.events)
    for (standin::Service s : services)
      if (e.service == s) events.push_back(e);
  return events;
}

}  // namespace entry
