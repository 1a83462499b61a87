// SPDX-License-Identifier: BSD-3-Clause
// CURVE_CHECK(condition): a proven invariant (a scratch bound, a weight's range), checked
// where CURVE_CHECKS is defined, in the unit tests and the stand-in plug-ins that the entry
// tests, the sanitizer build and the fuzzers load, where a failed check ends the test
// program. The plug-ins users load leave it out: there std::abort would end the user's
// whole session.
#pragma once

#ifdef CURVE_CHECKS
#include <cstdlib>
#define CURVE_CHECK(condition) ((condition) ? static_cast<void>(0) : std::abort())
#else
#define CURVE_CHECK(condition) static_cast<void>(0)
#endif
