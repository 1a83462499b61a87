// SPDX-License-Identifier: BSD-3-Clause
// What the entry tests of every plug-in check after a call through the stand-in host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/entry_args.h"
#include "support/value_checks.h"

namespace entry {

// The stand-in build of a plug-in, loaded once per test program: from the folder that
// CURVE_STANDIN_DIR names where it is set (a planted fault of tests/planted/), else from
// the build's.
inline const standin::Plugin& plugin(const char* name) {
  static std::vector<std::pair<std::string, std::unique_ptr<standin::Plugin>>> loaded;
  for (const auto& p : loaded)
    if (p.first == name) return *p.second;
  const char* dir = std::getenv("CURVE_STANDIN_DIR");
  const std::string path = std::string(dir ? dir : STANDIN_DIR) + "/" + name + ".so";
  loaded.emplace_back(name, std::make_unique<standin::Plugin>(path));
  return *loaded.back().second;
}

// What every call must leave behind, whether it failed or not.
inline void expect_clean(const standin::Call& call) {
  EXPECT_FALSE(call.slot_overrun);
  EXPECT_EQ(call.outstanding, 0u);
  EXPECT_EQ(call.stray_arrays, 0u);
  EXPECT_TRUE(call.misuse.empty()) << call.misuse.front();
}

// A rejected call: the error came before anything was allocated, created or warned about.
inline void expect_rejected(const standin::Call& call, const std::string& id,
                            const std::string& message) {
  EXPECT_TRUE(call.failed);
  EXPECT_EQ(call.id, id);
  EXPECT_EQ(call.message, message);
  EXPECT_EQ(call.count(standin::Service::Malloc), 0u);
  EXPECT_EQ(call.count(standin::Service::CreateDoubleMatrix), 0u);
  EXPECT_TRUE(call.warnings.empty()) << "a warning before the checks had passed";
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

// The rows of a rejection table, each call made with nlhs results.
template <class Rows>
void expect_rejections(const standin::Plugin& plugin, int nlhs, const Rows& rows) {
  for (const Rejection& r : rows) {
    SCOPED_TRACE(r.what);
    expect_rejected(plugin.call(nlhs, r.args.all()), r.id, r.message);
  }
}

// Equal bit for bit, NaN matching NaN, and never the stand-in's unwritten marker.
inline void expect_values(const mxArray* result, const std::vector<double>& expected) {
  const std::vector<double> got = standin::values(result);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_FALSE(standin::unwritten(got[i])) << "element " << i << " never written";
  EXPECT_TRUE(same_values(got, expected));
}

// A rows x cols result holding these values (as expect_values).
inline void expect_result(const mxArray* result, size_t rows, size_t cols,
                          const std::vector<double>& values) {
  EXPECT_EQ(standin::rows(result), rows);
  EXPECT_EQ(standin::cols(result), cols);
  expect_values(result, values);
}

// Every element of the result written, whatever its value.
inline void expect_written(const mxArray* result) {
  for (double x : standin::values(result)) EXPECT_FALSE(standin::unwritten(x));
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

// The services a call used, in order.
inline std::vector<standin::Service> services(const standin::Call& call) {
  std::vector<standin::Service> used;
  for (const standin::Event& e : call.events) used.push_back(e.service);
  return used;
}

// A call whose row argument has several rows against the call with a row of the values it
// uses: the same results and the same service calls, but for one warning with this id and
// message (none when message is empty) made after every check and before anything is
// created or allocated, since a user who turns the warning into an error ends the call
// there.
inline void expect_row_warning(const standin::Plugin& plugin, int nlhs, const Args& given,
                               const Args& as_row, const std::string& id,
                               const std::string& message) {
  using standin::Service;
  const standin::Call call = plugin.call(nlhs, given.all());
  const standin::Call row = plugin.call(nlhs, as_row.all());
  ASSERT_FALSE(call.failed) << call.message;
  expect_clean(call);
  ASSERT_EQ(call.slots.size(), row.slots.size());
  for (size_t i = 0; i < call.slots.size(); ++i) {
    EXPECT_EQ(standin::rows(call.slots[i].get()), standin::rows(row.slots[i].get()));
    expect_values(call.slots[i].get(), standin::values(row.slots[i].get()));
  }
  std::vector<Service> used = services(call);
  if (message.empty()) {
    EXPECT_TRUE(call.warnings.empty()) << call.warnings.front().message;
    EXPECT_EQ(used, services(row));
    return;
  }
  ASSERT_EQ(call.warnings.size(), 1u);
  EXPECT_EQ(call.warnings[0].id, id);
  EXPECT_EQ(call.warnings[0].message, message);
  const auto warned = std::find(used.begin(), used.end(), Service::WarnMsgIdAndTxt);
  ASSERT_NE(warned, used.end());
  for (Service later : {Service::CreateDoubleMatrix, Service::Malloc})
    EXPECT_GT(std::find(used.begin(), used.end(), later), warned) << later << " before the warning";
  used.erase(warned);
  EXPECT_EQ(used, services(row));
}

// ---- Points and knots, the knots only when requested (curvediff, curverefine) ------

// What such a call must give: dim x cols control points Q and the row of knots K.
struct PointsAndKnots {
  size_t dim, cols;
  std::vector<double> Q, K;
};

// Which of the two views the entry releases first: the one over P or the one over Q.
enum class FirstReleased { PointsView, ResultView };

// One call's creations and releases: both results first, then the view over P and the
// view over Q (a pointer per column) and their release; the knots go to slot 1 when two
// results are requested, and are destroyed after the worker otherwise.
inline void expect_created_then_released(const standin::Call& call, size_t nc,
                                         const PointsAndKnots& want, FirstReleased first) {
  using standin::Service;
  const std::vector<standin::Event> kept = only(
      call, {Service::CreateDoubleMatrix, Service::Malloc, Service::Free, Service::DestroyArray});
  const bool knots_kept = call.slots.size() == 2;
  ASSERT_EQ(kept.size(), knots_kept ? 6u : 7u);
  EXPECT_EQ(kept[0].subject, call.slots[0].get());
  EXPECT_EQ(kept[1].service, Service::CreateDoubleMatrix);
  EXPECT_EQ(kept[1].rows, 1u);
  EXPECT_EQ(kept[1].cols, want.K.size());
  EXPECT_EQ(kept[2].size, nc * sizeof(double*));
  EXPECT_EQ(kept[3].size, want.cols * sizeof(double*));
  const size_t released = first == FirstReleased::PointsView ? 2 : 3;
  EXPECT_EQ(kept[4].subject, kept[released].subject);
  EXPECT_EQ(kept[5].subject, kept[5 - released].subject);
  if (knots_kept) {
    EXPECT_EQ(kept[1].subject, call.slots[1].get());
    expect_result(call.slots[1].get(), 1, want.K.size(), want.K);
  } else {
    EXPECT_EQ(kept[6].service, Service::DestroyArray);
    EXPECT_EQ(kept[6].subject, kept[1].subject);
  }
}

// The host hands max(nlhs, 1) slots: for 0, 1 and 2 results, the points fill slot 0 and
// the knots are created and filled in every case, but kept only when requested.
inline void expect_knots_only_when_requested(const standin::Plugin& plugin, const Args& args,
                                             const PointsAndKnots& want, FirstReleased first) {
  for (int nlhs : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << nlhs << " results");
    const standin::Call call = plugin.call(nlhs, args.all());
    ASSERT_FALSE(call.failed) << call.message;
    expect_clean(call);
    ASSERT_EQ(call.slots.size(), nlhs == 2 ? 2u : 1u);
    expect_result(call.slots[0].get(), want.dim, want.cols, want.Q);
    expect_created_then_released(call, standin::cols(args[kPoints]), want, first);
  }
}

}  // namespace entry
