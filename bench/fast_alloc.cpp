// SPDX-License-Identifier: BSD-3-Clause
// The plain C allocator in place of the host's: with it, the in-process benchmarks show
// the workers' own cost, and the host's overhead shows as the difference.
#include <cstdlib>

#include "mex.h"

extern "C" void* mxMalloc(std::size_t bytes) { return std::malloc(bytes); }
extern "C" void mxFree(void* block) { std::free(block); }
