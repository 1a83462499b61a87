// SPDX-License-Identifier: BSD-3-Clause
// Planted for the Windows compile check: M_PI, which POSIX's math.h defines and the
// Windows compilers' do not (MSVC only with _USE_MATH_DEFINES).
#include <cmath>

double half_turns(double radians) { return radians / M_PI; }
