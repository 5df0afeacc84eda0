// Every block the viewer takes is given back when it ends, on every way out,
// and the estimate memory_available with it.
#include <string>

#include "kz/core/heap.h"
#include "kz/viewer/viewer_loop.h"
#include "machine/far_memory.h"
#include "tests/units/viewer_fixture.h"

using harness::Key;

namespace {

uint16_t word(Key key) { return static_cast<uint16_t>(key); }

class ViewerMemory : public units::ViewerFixture {
protected:
    // Walks the free list by its 16-bit offsets, where 0 ends it, and keeps each block's offset
    // and size in list order. Comparing two such lists therefore also catches a block that came
    // back in another place or was not joined to its neighbour.
    std::vector<std::pair<uint16_t, uint16_t>> free_blocks() {
        std::vector<std::pair<uint16_t, uint16_t>> blocks;
        for (uint16_t o = kz::free_list.link; o != 0;) {
            auto* h = static_cast<kz::BlockHeader*>(machine::near_pointer(o));
            blocks.push_back({o, h->size});
            o = h->link;
        }
        return blocks;
    }
};

TEST_F(ViewerMemory, AViewingGivesBackEveryBlock) {
    make_table('C', numbered(3));
    std::string big;
    for (int i = 0; i < 40000; i++) big += "row " + std::to_string(i) + " " + std::string(50, 'x') + "\r\n";
    folder.write("BIG.TXT", big);
    folder.write("SMALL.TXT", "one\r\n" + std::string(3000, 'w') + "\r\n");
    auto blocks = free_blocks();
    uint16_t available = kz::memory_available;
    uint32_t far_bytes = machine::far_largest();
    struct Run {
        const char* name;
        std::vector<uint16_t> keys;
    };
    const Run runs[] = {
        {"C:BIG.TXT", {word(Key::PgDn), word(Key::End), 'q'}},
        {"C:SMALL.TXT", {units::ESC_KEY, word(Key::Right), word(Key::F5)}},  // the long line
        {"C:NONE.TXT", {units::ESC_KEY}},                                    // "File Does not Exist"
    };
    for (const Run& run : runs) {
        for (uint16_t k : run.keys) pc().push_key(k);
        kz::view_file(run.name, nullptr, 1, 23);
        EXPECT_FALSE(pc().key_waiting()) << run.name;
        EXPECT_EQ(free_blocks(), blocks) << run.name;
        EXPECT_EQ(machine::far_largest(), far_bytes) << run.name << ": the far memory too";
        EXPECT_EQ(kz::memory_available, available) << run.name;
        EXPECT_EQ(kz::view_window, nullptr);
        EXPECT_EQ(kz::eof_rows, 0);
    }
}

TEST_F(ViewerMemory, WithTooLittleMemoryTheViewerSaysSoAndTakesNothing) {
    folder.write("T.TXT", "text\r\n");
    while (kz::largest_allocation() > 6000) kz::allocate_raw(2000);
    auto blocks = free_blocks();
    uint32_t beeps = state().beeps;
    pc().push_key(units::ESC_KEY);
    kz::view_file("C:T.TXT", nullptr, 1, 23);
    EXPECT_EQ(state().beeps, beeps + 1) << "Not Enough Memory to View File";
    EXPECT_FALSE(pc().key_waiting());
    EXPECT_EQ(free_blocks(), blocks);
}

}  // namespace
