// The help screen when it cannot be shown: every block it took is given back.
#include <vector>

#include "kz/help/help.h"
#include "kz/screen/lines.h"
#include "kz/screen/screen.h"
#include "kz/startup/startup.h"
#include "machine/memory.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/browser_fixture.h"

namespace {

struct FreeBlock {
    uint16_t offset, size;
    bool operator==(const FreeBlock&) const = default;
};

std::vector<FreeBlock> free_blocks() {
    std::vector<FreeBlock> blocks;
    for (uint16_t o = kz::free_list.link; o != 0;) {
        auto* h = static_cast<kz::BlockHeader*>(machine::near_pointer(o));
        blocks.push_back({o, h->size});
        o = h->link;
    }
    return blocks;
}

class HelpScreen : public units::BrowserFixture {};

TEST_F(HelpScreen, WithoutAHelpFileAThousandShowingsCostNoMemory) {
    harness::TempFolder empty;
    pc().map_drive('B', empty.path());
    pc().map_drive('C', empty.path());
    kz::init_video_config();
    kz::start_drive = 1;
    pc().set_default_drive(2);
    make_table('C', numbered(3));  // some blocks in use below the free memory
    uint16_t available = kz::memory_available;
    std::vector<FreeBlock> blocks = free_blocks();
    for (int i = 0; i < 1000; i++) {
        pc().push_key(0x011B);  // the Esc that ends "Help File Not Found"
        kz::show_help(0, kz::BROWSER_KEYS_LINE);
    }
    EXPECT_EQ(kz::memory_available, available);
    EXPECT_EQ(free_blocks(), blocks);
    EXPECT_EQ(state().default_drive, 2) << "the drive current before is selected again";
}

}  // namespace
