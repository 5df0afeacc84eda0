// The block put with next to no memory: it copies through the largest
// buffer there is, whatever the estimate memory_available says, and with no
// room for one record it says so and touches no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kz/browser/file_ops.h"
#include "kz/core/heap.h"
#include "tests/harness/keys.h"
#include "tests/units/viewer_fixture.h"

namespace {

class PutBlock : public units::ViewerFixture {};

TEST_F(PutBlock, NextToNoMemory) {
    std::string text;
    for (int i = 0; i < 300; i++) text += "line " + std::to_string(i) + "\r\n";
    struct Case {
        uint16_t spare;     // bytes free once the control blocks are made
        bool existing;      // OUT.TXT is there: R is chosen
        bool written;
    };
    const Case cases[] = {{0, false, false}, {0, true, false}, {2 + kz::BLOCK_HEADER, false, true},
                          {2 + kz::BLOCK_HEADER, true, true}, {600, true, true}};
    open(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spare);
        SCOPED_TRACE(c.existing);
        std::filesystem::remove(folder.found("OUT.TXT"));
        if (c.existing) folder.write("out.txt", "old\r\n");  // as kz names the file it makes
        constexpr uint16_t CONTROL_BLOCKS = 2 * (38 + kz::BLOCK_HEADER);
        void* rest = kz::allocate_raw(static_cast<uint16_t>(kz::largest_allocation() - CONTROL_BLOCKS - c.spare -
                                                             kz::BLOCK_HEADER));
        ASSERT_NE(rest, nullptr);
        // Below the put's slack of 1,024: the difference must not wrap round.
        kz::memory_available = 500;
        if (c.existing) pc().push_key(harness::key_word_for('r'));
        if (!c.written) pc().push_key(units::ESC_KEY);
        EXPECT_EQ(kz::put_block("C:T.TXT", nullptr, "OUT.TXT", 0, 299), c.written);
        if (c.written) {
            EXPECT_EQ(folder.read("OUT.TXT"), text + "\x1a");
        } else if (c.existing) {
            EXPECT_EQ(folder.read("OUT.TXT"), "old\r\n");
        } else {
            EXPECT_FALSE(folder.exists("OUT.TXT"));
        }
        EXPECT_EQ(state().keys.head, state().keys.tail) << "every key was read";
        kz::release(rest);
    }
}

// The viewer opens a listed entry by its own name bytes, and the name text
// it is given can name another file ("A B     TXT" gives "C:A.TXT"): the
// block comes from the file that is shown, and that file is the one a put
// may not write to.
TEST_F(PutBlock, TheSourceIsTheFileTheViewerOpened) {
    open("line 0\r\nline 1\r\n");
    folder.write("A.TXT", "the text of A, a longer file\r\n");
    machine::FileControlBlock* shown = kz::make_control_block("C:T.TXT");  // as the entry's own bytes name it
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(kz::put_block("C:A.TXT", shown, "OUT.TXT", 1, 1));
    ASSERT_EQ(folder.read("OUT.TXT"), "line 1\r\n\x1a");
    pc().push_key(units::ESC_KEY);
    EXPECT_FALSE(kz::put_block("C:A.TXT", shown, "T.TXT", 0, 1)) << "Cannot Copy a File to Itself";
    EXPECT_EQ(folder.read("T.TXT"), "line 0\r\nline 1\r\n");
    EXPECT_EQ(folder.read("A.TXT"), "the text of A, a longer file\r\n");
    EXPECT_EQ(state().keys.head, state().keys.tail) << "every key was read";
    kz::release(shown);
}

}  // namespace
