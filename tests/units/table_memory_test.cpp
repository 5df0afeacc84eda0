// Read Dir on full drives until memory is short, run through the command loop
// in this process so that the heap can be looked at: after F5 back to the
// first table the free list and the estimate are what they were before the
// pushes, the refused push included.
#include <cstdio>
#include <string>
#include <vector>

#include "kz/browser/command_loop.h"
#include "kz/browser/dir_table.h"
#include "kz/screen/screen.h"
#include "kz/core/heap.h"
#include "machine/memory.h"
#include "tests/harness/keys.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/browser_fixture.h"
#include "tests/units/free_list.h"

namespace {

using harness::Key;

using units::free_blocks;
using units::FreeBlock;


// More than MAX_ENTRIES: with the entries denser than a pushed table's
// reserve counts them, four tables of these do not fit beside the first.
constexpr int FOLDER_FILES = 360;

class TableMemory : public units::BrowserFixture {
protected:
    TableMemory() {
        for (auto* folder : {&a_, &b_, &c_, &d_}) fill(*folder, static_cast<char>('A' + (folder - &a_)));
        pc().map_drive('A', a_.path());
        pc().map_drive('B', b_.path());
        pc().map_drive('C', c_.path());
        pc().map_drive('D', d_.path());
        pc().set_default_drive(2);
        // No memory beyond the data segment: the tables' entries live there.
        pc().set_extended_memory(0);
        pc().hold_memory(0x100 + 0x1000);
        kz::init_video_config();
    }

    // FOLDER_FILES files named after the drive.
    static void fill(const harness::TempFolder& folder, char letter) {
        for (int i = 0; i < FOLDER_FILES; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "%c%04d.TXT", letter, i);
            folder.write(name, "x");
        }
    }

    // The first table as main makes and loads it.
    void load_first_table() {
        kz::first_table = static_cast<kz::DirTable*>(kz::allocate(sizeof(kz::DirTable)));
        kz::first_table->opener = kz::first_table;
        kz::current_table = kz::first_table;
        kz::drive_name[0] = 'C';
        kz::read_directory(2);
    }

    void type(const std::string& text) {
        for (char ch : text) pc().push_key(harness::key_word_for(ch));
    }
    void press(Key key) { pc().push_key(static_cast<uint16_t>(key)); }

    harness::TempFolder a_, b_, c_, d_;
};

TEST_F(TableMemory, F5BackGivesTheFreeListAndTheEstimateBack) {
    load_first_table();
    std::vector<FreeBlock> before = free_blocks();
    uint16_t estimate = kz::memory_available;
    uint16_t limit = kz::stack_limit;

    // Three full tables fit beside the first; the fourth push is refused
    // with its message, then F5 three times comes back to the first table
    // and Q leaves.
    type("ra\rrb\rrd\rrc\r");
    press(Key::Esc);
    press(Key::F5);
    press(Key::F5);
    press(Key::F5);
    type("q");
    kz::command_loop();

    EXPECT_EQ(kz::current_table, kz::first_table);
    EXPECT_EQ(kz::first_table->next, nullptr);
    EXPECT_EQ(kz::entry_count, FOLDER_FILES);
    EXPECT_EQ(free_blocks(), before);
    EXPECT_EQ(kz::memory_available, estimate);
    EXPECT_EQ(kz::stack_limit, limit) << "the heap has not grown";
}

}  // namespace
