// File names made into DOS file control blocks: which texts make which name
// fields, and every text refused with its reason.
#include <cstring>
#include <string>

#include "kz/browser/file_ops.h"
#include "kz/core/heap.h"
#include "runtime/file_name.h"
#include "tests/units/emulated_fixture.h"

namespace {

using runtime::NameFault;
using runtime::NameUse;

class ControlBlock : public units::EmulatedFixture {
protected:
    ControlBlock() {
        kz::start_heap(0x1000, state().stack_top);
        kz::memory_available = 0x8000;
    }
};

NameFault parse(const std::string& text, machine::FileControlBlock* block, NameUse use = NameUse::ONE_FILE) {
    return runtime::control_block_from_name(text.c_str(), block, use);
}

struct NameCase {
    const char* text;
    int drive;         // the drive byte
    const char* name;  // the 8 name bytes and the 3 extension bytes
};

TEST_F(ControlBlock, MakesNameFieldsAsDosStoresThem) {
    const NameCase cases[] = {
        {"LETTER.TXT", 0, "LETTER  TXT"},
        {"a:letter.txt", 1, "LETTER  TXT"},
        {"p:X", 16, "X          "},
        {"MAKEFILE", 0, "MAKEFILE   "},
        {"ABCDEFGHI.TXT", 0, "ABCDEFGHTXT"},  // the ninth character is passed over
        {"LETTER.TEXT", 0, "LETTER  TEX"},
        {"LETTER.TXT.", 0, "LETTER  TXT"},    // one dot may end the text
        {"A.", 0, "A          "},
        {"stra\xe1" "e.txt", 0, "STRA\xe1" "E  TXT"},  // bytes from 80h on stay as typed
        {"#$&!%'-@^_`{}~()", 0, "#$&!%'-@   "},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        machine::FileControlBlock* block = kz::make_control_block(c.text);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->drive, c.drive);
        EXPECT_EQ(std::string(block->name, 11), std::string(c.name, 11));
        EXPECT_EQ(block->record_size, 0);
        EXPECT_EQ(block->random_record, 0u);
        kz::release(block);
    }
}

TEST_F(ControlBlock, EveryByteFrom80hOnStandsForItself) {
    machine::FileControlBlock block;
    for (int c = 0x80; c <= 0xFF; c++) {
        SCOPED_TRACE(c);
        std::string b(1, static_cast<char>(c));
        std::string first = c == 0xE5 ? "X" : b;
        ASSERT_EQ(parse(first + "X" + b + ".T" + b, &block), NameFault::NONE);
        EXPECT_EQ(std::string(block.name, 11), first + "X" + b + "     T" + b + " ");
    }
}

// E5h first marks a deleted directory entry: a name may hold it anywhere
// but there, on any drive.
TEST_F(ControlBlock, RefusesE5hAsTheFirstByte) {
    machine::FileControlBlock block;
    for (const char* text : {"\xe5YZ.TXT", "B:\xe5", "\xe5"}) {
        EXPECT_EQ(parse(text, &block), NameFault::BAD_CHARACTER) << text;
    }
    EXPECT_EQ(parse("X\xe5.\xe5", &block), NameFault::NONE);
}

// Each byte that DOS keeps out of a control block's name, anywhere in the
// name or the extension: path and drive separators, the parts' separator,
// switches, "*", blanks and control characters.
TEST_F(ControlBlock, RefusesEveryCharacterDosForbids) {
    std::string forbidden = "\\/:*+=;,[]|<>\". \x7f";
    for (int c = 1; c < 0x20; c++) forbidden += static_cast<char>(c);
    machine::FileControlBlock block;
    for (char c : forbidden) {
        SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(c)));
        std::string b(1, c);
        for (const std::string& text : {b + "AB.TXT", "AB" + b + "C.TXT", "ABC.T" + b + "T", "LONGNAME" + b + ".TXT"}) {
            // A leading dot leaves the name empty, which is refused as such.
            NameFault expected = text[0] == '.' ? NameFault::EMPTY_NAME : NameFault::BAD_CHARACTER;
            EXPECT_EQ(parse(text, &block, NameUse::TEMPLATE), expected) << text;
        }
    }
}

struct FaultCase {
    const char* text;
    NameFault fault;
};

TEST_F(ControlBlock, TellsWhyATextIsRefused) {
    const FaultCase cases[] = {
        {"\\BIG.DAT", NameFault::BAD_CHARACTER}, {"C:\\BIG.DAT", NameFault::BAD_CHARACTER},
        {"/BIG.DAT", NameFault::BAD_CHARACTER},  {"SUB\\A.TXT", NameFault::BAD_CHARACTER},
        {"*.*", NameFault::BAD_CHARACTER},       {"X Y.TXT", NameFault::BAD_CHARACTER},
        {"A.B.C", NameFault::BAD_CHARACTER},     {"A:B:C", NameFault::BAD_CHARACTER},
        {"Q:A.TXT", NameFault::BAD_DRIVE},       {"1:A.TXT", NameFault::BAD_DRIVE},
        {":A.TXT", NameFault::BAD_CHARACTER},        {".TXT", NameFault::EMPTY_NAME},
        {"", NameFault::EMPTY_NAME},             {"B:", NameFault::EMPTY_NAME},
        {"B:.TXT", NameFault::EMPTY_NAME},       {"NEW?.TXT", NameFault::WILDCARD},
        {"NEW.T?T", NameFault::WILDCARD},
    };
    machine::FileControlBlock block;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text, &block), c.fault);
        // The program's own names may be templates: "?" is refused only in typed names.
        machine::FileControlBlock* made = kz::make_control_block(c.text);
        EXPECT_EQ(made != nullptr, c.fault == NameFault::WILDCARD);
        if (made != nullptr) kz::release(made);
    }
}

TEST_F(ControlBlock, QuestionMarksOnlyWhereATemplateIsMeant) {
    machine::FileControlBlock block;
    EXPECT_EQ(parse("#$&????.??", &block, NameUse::TEMPLATE), NameFault::NONE);
    EXPECT_EQ(std::string(block.name, 11), "#$&???? ?? ");
    EXPECT_TRUE(runtime::has_wildcard(block));
    EXPECT_EQ(parse("#$&????.??", &block), NameFault::WILDCARD);
    EXPECT_EQ(parse("LETTER.TXT", &block), NameFault::NONE);
    EXPECT_FALSE(runtime::has_wildcard(block));
}

TEST_F(ControlBlock, KnowsTheDeviceNames) {
    machine::FileControlBlock block;
    for (const char* device : {"NUL", "nul.txt", "PRN", "CON", "AUX", "LPT1", "LPT3.X", "COM1", "COM4", "CLOCK$",
                               "C:NUL"}) {
        ASSERT_EQ(parse(device, &block), NameFault::NONE) << device;
        EXPECT_TRUE(runtime::names_device(block)) << device;
    }
    for (const char* file : {"NULL", "LPT4", "CONX.TXT", "NU", "COM"}) {
        ASSERT_EQ(parse(file, &block), NameFault::NONE) << file;
        EXPECT_FALSE(runtime::names_device(block)) << file;
    }
}

// A listed entry's block holds the entry's own bytes on the list's drive:
// a blank inside and bytes from 80h on stay as the directory gave them. A
// name no DOS could give (a wildcard, a path) makes no block at all.
TEST_F(ControlBlock, EntryBlocksHoldTheEntrysOwnBytes) {
    kz::drive_name[0] = 'C';
    struct EntryCase {
        const char* name;
        const char* ext;
        bool made;
    };
    const EntryCase cases[] = {
        {"A B     ", "TXT", true}, {"STRA\xe1" "E  ", "TXT", true}, {"\x80\x9f\xa0\xe5\xff   ", "\xff  ", true},
        {"MAKEFILE", "   ", true}, {"*       ", "*  ", false},           {"A?      ", "TXT", false},
        {"SUB\\A   ", "TXT", false},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        kz::DirEntry entry{};
        std::memcpy(entry.name, c.name, 8);
        std::memcpy(entry.ext, c.ext, 3);
        machine::FileControlBlock* block = kz::make_entry_block(entry);
        ASSERT_EQ(block != nullptr, c.made);
        if (block == nullptr) continue;
        EXPECT_EQ(block->drive, 3);
        EXPECT_EQ(std::string(block->name, 11), std::string(c.name, 8) + std::string(c.ext, 3));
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
