// Far memory on the emulated PC: conventional blocks above the program's
// 64 KiB first, then the extended pool; bytes kept at 32-bit offsets; a
// block given back is there again; a request no memory holds is refused.
#include <cstring>
#include <string>
#include <vector>

#include "machine/far_memory.h"
#include "tests/units/emulated_fixture.h"

namespace {

class FarMemory : public units::EmulatedFixture {};

// The conventional memory the fixture's PC has above its data segment.
constexpr uint32_t CONVENTIONAL_BYTES = (emulated::MEMORY_TOP - 0x3000) * 16u;

TEST_F(FarMemory, BlocksComeFromConventionalThenExtendedMemory) {
    pc().set_extended_memory(4u << 20);
    EXPECT_EQ(machine::far_largest(), 4u << 20);
    machine::FarBlock low = machine::far_allocate(CONVENTIONAL_BYTES);
    ASSERT_NE(low, machine::NO_FAR_BLOCK);
    EXPECT_EQ(pc().far_memory().blocks[low - 1].extended, false);
    machine::FarBlock high = machine::far_allocate(3u << 20);
    ASSERT_NE(high, machine::NO_FAR_BLOCK);
    EXPECT_EQ(pc().far_memory().blocks[high - 1].extended, true);
    EXPECT_EQ(machine::far_largest(), 1u << 20);
    EXPECT_EQ(machine::far_allocate(2u << 20), machine::NO_FAR_BLOCK) << "no memory holds it";
    machine::far_release(high);
    EXPECT_EQ(machine::far_largest(), 4u << 20);
    machine::far_release(low);
    EXPECT_EQ(machine::far_allocate(CONVENTIONAL_BYTES + 16), machine::NO_FAR_BLOCK + 1)
        << "a block too large for conventional memory from the pool, in the freed handle";
}

// Bytes written at offsets past 64 KiB and across a paragraph's edge come
// back as written, in both kinds of block, and never reach the other block.
TEST_F(FarMemory, BytesAtThirtyTwoBitOffsets) {
    pc().set_extended_memory(1u << 20);
    machine::FarBlock low = machine::far_allocate(200000);
    machine::FarBlock other = machine::far_allocate(1000);
    machine::FarBlock high = machine::far_allocate(900000);
    ASSERT_FALSE(pc().far_memory().blocks[low - 1].extended);
    ASSERT_TRUE(pc().far_memory().blocks[high - 1].extended);
    std::vector<uint8_t> zeros(1000, 0);
    machine::far_write(other, 0, zeros.data(), 1000);
    const std::string text = "an odd number of bytes";
    for (machine::FarBlock b : {low, high}) {
        for (uint32_t offset : {0u, 15u, 65535u, 131073u, 199000u}) {
            machine::far_write(b, offset, text.data(), static_cast<uint16_t>(text.size()));
            std::string back(text.size(), '\0');
            machine::far_read(b, offset, back.data(), static_cast<uint16_t>(back.size()));
            EXPECT_EQ(back, text) << b << " at " << offset;
        }
    }
    std::vector<uint8_t> after(1000, 1);
    machine::far_read(other, 0, after.data(), 1000);
    EXPECT_EQ(after, zeros);
}

// A PC without an XMS driver and with its conventional memory held has no
// far memory at all; a program's every block is given back at once.
TEST_F(FarMemory, NoneWithoutMemoryAndAllGivenBack) {
    pc().set_extended_memory(0);
    machine::FarBlock all = machine::far_allocate(machine::far_largest());
    ASSERT_NE(all, machine::NO_FAR_BLOCK);
    EXPECT_EQ(machine::far_largest(), 0u);
    EXPECT_EQ(machine::far_allocate(16), machine::NO_FAR_BLOCK);
    machine::far_release_all();
    EXPECT_EQ(machine::far_largest(), CONVENTIONAL_BYTES);
}

}  // namespace
