// File names made into DOS file control blocks.
#include <string>

#include "kz/browser/file_ops.h"
#include "kz/startup/heap.h"
#include "tests/units/emulated_fixture.h"

namespace {

class ControlBlock : public units::EmulatedFixture {
protected:
    ControlBlock() {
        kz::start_heap(0x1000, state().stack_top);
        kz::memory_available = 0x8000;
    }
};

struct NameCase {
    const char* text;
    int drive;        // -1: the text is refused
    const char* name; // the 8 name bytes and the 3 extension bytes
};

TEST_F(ControlBlock, MakesNameFieldsAsDosStoresThem) {
    const NameCase cases[] = {
        {"LETTER.TXT", 0, "LETTER  TXT"},
        {"a:letter.txt", 1, "LETTER  TXT"},
        {"p:X", 16, "X          "},
        {"MAKEFILE", 0, "MAKEFILE   "},
        {"ABCDEFGHI.TXT", 0, "ABCDEFGHTXT"},  // the ninth character is passed over
        {"LETTER.TEXT", 0, "LETTER  TEX"},
        {"LETTER.TXT.", 0, "LETTER  TXT"},    // what follows a second dot is ignored
        {"A.B.C", 0, "A       B  "},
        {"A.", 0, "A          "},
        {"#$&????.??", 0, "#$&???? ?? "},
        {"*.*", 0, "*       *  "},
        {"B:", 2, "           "},
        {"q:X", -1, ""},
        {"1:X", -1, ""},
        {"A B", -1, ""},
        {"A.B C", -1, ""},
        {"A\tB", -1, ""},
        {"\xA0X", -1, ""},                    // a blank once cut to 7 bits
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        machine::FileControlBlock* block = kz::make_control_block(c.text);
        if (c.drive < 0) {
            EXPECT_EQ(block, nullptr);
            continue;
        }
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->drive, c.drive);
        EXPECT_EQ(std::string(block->name, 11), std::string(c.name).substr(0, 11));
        EXPECT_EQ(block->record_size, 0);
        EXPECT_EQ(block->random_record, 0u);
        kz::release(block);
    }
}

TEST_F(ControlBlock, RefusedTextGivesItsBlockBack) {
    machine::FileControlBlock* first = kz::make_control_block("A");
    kz::release(first);
    EXPECT_EQ(kz::make_control_block("A B"), nullptr);
    EXPECT_EQ(kz::make_control_block("Z:A"), nullptr);
    machine::FileControlBlock* again = kz::make_control_block("B");
    EXPECT_EQ(again, first);
    kz::release(again);
}

}  // namespace
