// V opens the listed entry by its own name bytes, as the file commands do:
// an entry with a blank inside ("A B     TXT", which a FAT directory can
// hold and the host folders cannot) never shows A.TXT, the name its text
// would be cut to.
#include <string>

#include "kz/browser/file_ops.h"
#include "kz/core/heap.h"
#include "kz/viewer/viewer_loop.h"
#include "tests/units/viewer_fixture.h"

namespace {

class ViewerEntry : public units::ViewerFixture {
protected:
    ViewerEntry() {
        folder.write("A.TXT", "the text of A\r\n");
        make_table('C', {"A.TXT", "A B.TXT"});
    }

    // Views entry k; the keys answer what comes up.
    void view(int k, std::initializer_list<uint16_t> keys) {
        machine::FileControlBlock* block = kz::make_entry_block(*kz::entry_at(k));
        ASSERT_NE(block, nullptr);
        for (uint16_t key : keys) pc().push_key(key);
        kz::view_file("C:A.TXT", block, 1, 23);
        kz::release(block);
    }
};

TEST_F(ViewerEntry, TheEntrysOwnBytesNameTheFile) {
    uint32_t beeps = state().beeps;
    view(1, {units::ESC_KEY});
    EXPECT_EQ(state().beeps, beeps + 1) << "File Does not Exist, though the text passed names A.TXT";
    EXPECT_FALSE(pc().key_waiting());

    constexpr machine::FarPtr TICK_HOOK{0x0000, 0xE000};
    std::string shown;
    pc().install_host_handler(TICK_HOOK, [&](emulated::Registers&) {
        if (pc().key_waiting()) return;
        shown = screen_row(1);
        pc().push_key('q');
    });
    pc().set_vector(0x1C, TICK_HOOK);
    view(0, {});
    EXPECT_EQ(shown, "the text of A");
}

}  // namespace
