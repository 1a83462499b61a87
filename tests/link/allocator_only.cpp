// SPDX-License-Identifier: BSD-3-Clause
// The host allocator pair and nothing else of the host, for linking each worker alone:
// the kernel and the workers may call mxMalloc and mxFree only, and any other service
// they called would be left undefined, so the link would fail.
#include <cstdlib>

#include "mex.h"

extern "C" void* mxMalloc(std::size_t bytes) { return std::malloc(bytes); }
extern "C" void mxFree(void* block) { std::free(block); }

int main() { return 0; }
