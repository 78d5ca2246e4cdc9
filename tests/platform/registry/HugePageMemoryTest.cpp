// The arena's upstream gives small blocks from the heap and large ones mapped on their own; each
// must go back the way it came (the sanitizers' build catches a block freed the wrong way).
#include "platform/registry/HugePageMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <vector>

using kestrova::platform::HugePageMemory;

TEST(HugePageMemory, SmallAndLargeBlocksHoldTheirBytesAndGoBack)
{
    std::pmr::memory_resource* memory = HugePageMemory::instance();
    for (const std::size_t bytes :
         {std::size_t{64}, std::size_t{(2 << 20) - 1}, std::size_t{2 << 20}, std::size_t{(6 << 20) + 100}}) {
        auto* block = static_cast<unsigned char*>(memory->allocate(bytes, 16));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << bytes;
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
        memory->deallocate(block, bytes, 16);
    }
}

// An arena's blocks grow past the huge page size: every piece it hands out stays its own.
TEST(HugePageMemory, AnArenaOnItKeepsEveryPieceApartAsItGrows)
{
    std::pmr::monotonic_buffer_resource arena(HugePageMemory::instance());
    std::vector<unsigned char*> pieces;
    for (int n = 0; n < 20000; ++n) { // 20 MB in all
        pieces.push_back(static_cast<unsigned char*>(arena.allocate(1000, 8)));
        std::memset(pieces.back(), n & 0xFF, 1000);
    }
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        ASSERT_EQ(pieces[n][0], n & 0xFF) << n;
        ASSERT_EQ(pieces[n][999], n & 0xFF) << n;
    }
}
