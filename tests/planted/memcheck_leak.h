// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// A copy of values[0..count-1] from new[], for the caller to delete[].
double* copy_of(const double* values, int count);
