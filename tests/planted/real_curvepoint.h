// SPDX-License-Identifier: BSD-3-Clause
// curvepoint's own entry, compiled in as real_mexFunction, for the planted plug-ins that
// are curvepoint with one fault of their own around it.
#pragma once

#define mexFunction real_mexFunction
#include "plugins/curvepoint/curvepoint.cpp"
#undef mexFunction

namespace planted {
enum { IN_DEGREE, IN_POINTS, IN_KNOTS, IN_PARAMETERS, IN_COUNT };

// A call curvepoint goes on to read: four arguments, at most one result.
inline bool counts_pass(int nlhs, int nrhs) { return nrhs == IN_COUNT && nlhs <= 1; }
}  // namespace planted
