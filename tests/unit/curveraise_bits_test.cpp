// SPDX-License-Identifier: BSD-3-Clause
// curveraise's results recorded bit for bit (FNV-1a fingerprints of Q and its knots): the
// low-degree family, most of it on the sweep's path, and large stable raises, whose classes,
// order of a window's terms and blends any change would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/curveraise/raise_degree.h"
#include "plugins/curveraise/stable_raise.h"
#include "support/allocator_test.h"
#include "support/fingerprints.h"
#include "support/fixtures.h"
#include "unit/curveraise_support.h"

using raise_test::distance;
using raise_test::Gaps;
using raise_test::promise;
using raise_test::raise;
using raise_test::Shape;

namespace {

using CurveraiseBits = AllocatorTest;

// Results of the low-degree family, recorded: the 58 curves whose bound the sweep keeps
// within the promise keep the bits the sweep has always given them (curve 4, degree 3 by
// 0, joined them when the bound became rigorous and the limit the whole promise); the
// other 62 are the stable method's.
TEST_F(CurveraiseBits, LowDegreeRandomCurvesKeepTheirBits) {
  const std::vector<std::uint64_t> recorded = {
        0x080cf2624598cb9eull, 0x3fc78bcc1be5972cull, 0x68401ed7330b018bull,
        0xc6c9f75387827349ull, 0xdd4949b8049e38a5ull, 0x97c85f8c9a56c117ull,
        0x9aa1fab2c8a18ebeull, 0x5e6f6fb46e05a78eull, 0x63556359b2f6132bull,
        0x285f8506afcd7e1cull, 0x2e4bd69aaab3893aull, 0xee640affef912c63ull,
        0xca522d42d599606aull, 0xee393e192cb17f8eull, 0x26250f085fba7458ull,
        0xe83ca1a91a25abbbull, 0x58b345d29dffa153ull, 0xe2be45a6e8e4e084ull,
        0xf43a23c4689a11f0ull, 0xf5d6d9bdb19fd640ull, 0xcdceb382210fdca4ull,
        0x4cac516e4ace8786ull, 0x939d4fcecc941d7dull, 0x4611ca69836c4f9eull,
        0x31e4092bccb3b4b8ull, 0xcb8dad9989d7039aull, 0x89e508e93fe145f3ull,
        0x505466f1e63c2fd2ull, 0x4fef20ff50ea14ebull, 0xcf409c14f2a2b57bull,
        0xdefd702b1305dc1aull, 0x8885601058c5efa3ull, 0xc97e036e29339164ull,
        0xc85c2224c5c8a72bull, 0xac100bb9dc96d7fdull, 0x3012476df12a2b9aull,
        0xf286d1abb33cda70ull, 0x3fb94e708a773176ull, 0x42b6d87419ab9c66ull,
        0x6b7ebf11c2019ab1ull, 0xdd71b2657f5ea7b4ull, 0x444cf7454015186cull,
        0x3079be9a3a72cd52ull, 0x64ec2298bd2eff15ull, 0x39b59314cb3780e4ull,
        0x3835204a49af773bull, 0x36abdc7474f2fb73ull, 0x4ad511e2dfff45b8ull,
        0x5207a2d722f1b9fcull, 0x39f1df3c754c669cull, 0x7109c0eeba3f27c9ull,
        0xca54c4d04babda7cull, 0x1d51caf06ce06dc9ull, 0xec37e2c44e95dc3cull,
        0x7209931f5e44ddf3ull, 0x9843f8d06d110df3ull, 0xbe6fd8c8b4b1d7daull,
        0x1557ca1413519db5ull, 0x1a0c145e9f5e3ddcull, 0xbd76219f9853b7d6ull,
        0xb056a3b84d299066ull, 0xfe098d3869ed5583ull, 0x06ad786f84de4b4aull,
        0x75e1027fd63f5e8aull, 0x01fc2e43e3f12455ull, 0xaf76448b252b01d9ull,
        0x5b17c1be62c6a304ull, 0xa44d8cecd2d6e00dull, 0xcb5c5382df477909ull,
        0x250584d320e349b7ull, 0xca192f07ddb6b513ull, 0x8ea5a818f939e6b7ull,
        0x86aa252bf839b6d0ull, 0x665c97e39e23a5d5ull, 0x3e2d160185beb9dfull,
        0x9f83cf3083f4633full, 0x0646b2852c915448ull, 0xaa37fba42ec114a6ull,
        0x78ed1a601f2598e6ull, 0x48f0e012a9b409f9ull, 0xdafea9f316352541ull,
        0xc348698ae826b66dull, 0x72897792ce5c59ebull, 0xe45d7ce6d2f9dca8ull,
        0x4591ff4de3139634ull, 0x6924dc0aee038ec8ull, 0xf4ae421258740d37ull,
        0xc0a55aa60d4be083ull, 0x3d006c69e1e57cbbull, 0x227859c4010ea3f9ull,
        0x30845cdb9554c8beull, 0x6169696242e3bc45ull, 0x51fcee617b9e5abeull,
        0x4ce25d35c923ba1bull, 0x1bb9a52146e180fcull, 0xb3a7513fac60c6edull,
        0x52ce1b6dd81ae7aeull, 0x7e8553f765ce4180ull, 0xbc23df7fe9031c66ull,
        0xe8b318c7dedd2364ull, 0xcc180fb52a7f907aull, 0x4becc38d2c8a1c03ull,
        0x37fa1213c5a2b97aull, 0xec9a6226fa074017ull, 0xd8e8c5ffd716a5bdull,
        0x7e2a91bbfdbb3ddfull, 0xb948293610f27cb5ull, 0x9eaf23df85569150ull,
        0xc3c5d31ea8f007ffull, 0xeaa872690b0195acull, 0xb2235013ec55fabfull,
        0x2cd20e8a06871323ull, 0xb7123631fdd50f3eull, 0x41c3e576b0227852ull,
        0xd7df28d7d169807dull, 0x1cd699e7bcf2bf3full, 0x273c3d45be26e038ull,
        0x508ed4bf61a2fa9full, 0x4df6f92cf0f486c5ull, 0xb488755d2a4f6452ull,
  };
  raise_test::Random rng{20261222};
  fingerprints::Now now;
  std::vector<std::string> names;
  int swept = 0;
  for (int i = 0; i < 120; ++i) {
    int t = 0;
    const fixture::Curve c = raise_test::low_degree(rng, &t);
    names.push_back("curve " + std::to_string(i) + ": degree " + std::to_string(c.d) + " by " +
                    std::to_string(t));
    const raise_test::Result r = raise(c, t);
    swept += r.path == RaisePath::Sweep;
    EXPECT_LE(distance(c, t, r), promise(c, t)) << names.back();
    now.push_back(raise_test::fingerprint(r.Q, r.K));
  }
  fingerprints::expect_recorded("low-degree raises", recorded, now,
                                [&names](size_t i) { return names[i]; });
  EXPECT_EQ(swept, 58);
}

// The stable method's results on large curves, recorded: simple knots at high degrees, where
// the cost estimate sorts the values into many classes (up to 8 on these), and mixed
// multiplicities, where it takes few. Any change of the classes chosen, the order of a
// window's terms or of a blend shows here.
TEST_F(CurveraiseBits, LargeStableRaisesKeepTheirBits) {
  const std::vector<std::uint64_t> recorded = {
      0x1511ffd8fd925f12ull, 0x6b4954c417d0b270ull, 0x1e77e46840a328a8ull,
      0x2322e56c1023f96aull, 0x627cf8b65c07183bull, 0x3a22b91713bdcd73ull,
      0x6de62a54b638fe22ull, 0xcd2c02d7ce97e2f8ull, 0x83ccf93996c566bcull,
      0x8ad42d09a6cf857dull,
  };
  raise_test::Random rng{2208};
  struct Row {
    Shape shape;
    int t;
  };
  const Row rows[] = {
      {{20, 2, 120, Gaps::Random, false}, 2}, {{30, 1, 100, Gaps::Even, false}, 3},
      {{50, 3, 80, Gaps::Random, false}, 1},  {{70, 2, 60, Gaps::Decades, false}, 2},
      {{97, 1, 50, Gaps::Random, false}, 3},  {{97, 2, 40, Gaps::ClosePair, false}, 1},
      {{12, 3, 300, Gaps::Random, false}, 4}, {{40, 2, 60, Gaps::Random, true}, 2},
      {{8, 2, 400, Gaps::Random, true}, 5},   {{60, 1, 90, Gaps::Even, false}, 6},
  };
  fingerprints::Now now;
  std::vector<std::string> names;
  for (const Row& row : rows) {
    const fixture::Curve c = raise_test::make(rng, row.shape);
    names.push_back("degree " + std::to_string(c.d) + " by " + std::to_string(row.t) + ", " +
                    raise_test::kind_of(row.shape) + ", nc " + std::to_string(c.nc));
    const raise_test::Result r = raise(c, row.t, true);
    EXPECT_LE(distance(c, row.t, r), stable_raise_bound(c.d, row.t)) << names.back();
    now.push_back(raise_test::fingerprint(r.Q, r.K));
  }
  fingerprints::expect_recorded("large stable raises", recorded, now,
                                [&names](size_t i) { return names[i]; });
}

}  // namespace
