// SPDX-License-Identifier: BSD-3-Clause
// The base of the kernel and worker tests: each test starts with an empty record of the
// allocator's calls and must leave no block outstanding.
#pragma once

#include <gtest/gtest.h>

#include "standin_host.h"

class AllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::clear_record(); }
  void TearDown() override { EXPECT_EQ(standin::outstanding_blocks(), 0u); }
};
