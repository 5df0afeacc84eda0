// Directory tables without a drive: the name fields and texts, the sort
// order, Find's positioning, removing an entry, the stale mark and the
// allocation unit.
#include <algorithm>
#include <random>

#include "kz/screen/screen.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/browser_fixture.h"

namespace {

class DirTable : public units::BrowserFixture {};

TEST_F(DirTable, SplitsTypedNamesIntoBlankPaddedFields) {
    struct Case {
        const char* text;
        const char* name;
        const char* ext;
    } cases[] = {
        {"LETTER.TXT", "LETTER  ", "TXT"},
        {"MAKEFILE", "MAKEFILE", "   "},
        {"A.", "A       ", "   "},
        {"A. X", "A       ", "   "},
        {"ABCDEFGH.TXT", "ABCDEFGH", "TXT"},
        {"ABCDEFGHI.TXT", "ABCDEFGH", "   "},  // the scan ends at the ninth character, not at the dot
        {"X.ABCD", "X       ", "ABC"},
    };
    for (const Case& c : cases) {
        char name[9], ext[4];
        kz::split_file_name(name, ext, c.text);
        EXPECT_STREQ(name, c.name) << c.text;
        EXPECT_STREQ(ext, c.ext) << c.text;
    }
}

TEST_F(DirTable, MakesNamesWithTheDriveOfTheListShown) {
    char text[15];
    kz::make_file_name("README  ", "TXT", text);
    EXPECT_STREQ(text, "C:README.TXT");
    kz::make_file_name("MAKEFILE", "   ", text);
    EXPECT_STREQ(text, "C:MAKEFILE");
    kz::drive_name[0] = 'H';
    kz::make_file_name("ABCDEFGH", "XYZ", text);
    EXPECT_STREQ(text, "H:ABCDEFGH.XYZ");
}

TEST_F(DirTable, SortsByNameTextWithoutBlanks) {
    make_table('C', {"ABC", "AB.C", "A.X", "AB", "A-B"});
    kz::sort_entries(kz::current_entries, kz::entry_count);
    EXPECT_EQ(names(), (std::vector<std::string>{"A-B", "A.X", "AB", "AB.C", "ABC"}));
}

TEST_F(DirTable, SortsAFullTableAsTheNameTextsOrder) {
    std::mt19937 random(5);
    std::vector<std::string> all = numbered(300);
    for (std::string& s : all) s[1 + random() % 4] = "-_0Z"[random() % 4];
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<std::string> shuffled = all;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    make_table('C', shuffled);
    kz::sort_entries(kz::current_entries, kz::entry_count);
    EXPECT_EQ(names(), all);
    EXPECT_EQ(kz::current_entries[kz::entry_count], nullptr);
}

TEST_F(DirTable, FindPlacesTheKeyInTheOrder) {
    EXPECT_EQ(kz::find_entry("ANY", kz::current_entries), 0) << "an empty table";
    make_table('C', {"ALPHA.DOC", "LETTER.TXT", "README.TXT", "ZEBRA"});
    struct Case {
        const char* key;
        int16_t index;
    } cases[] = {{"A", 0}, {"ALPHA.DOC", 0}, {"LET", 1}, {"READ", 2}, {"README.TXT", 2}, {"S", 3}, {"ZZZ", 3}};
    for (const Case& c : cases) EXPECT_EQ(kz::find_entry(c.key, kz::current_entries), c.index) << c.key;
}

TEST_F(DirTable, RemovingTheLastEntryKeepsTheArrayNullEnded) {
    kz::DirTable* table = make_table('C', {"A", "B", "C"});
    kz::remove_entry(2);
    EXPECT_EQ(kz::entry_count, 2);
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(kz::current_entries[2], nullptr);
    kz::remove_entry(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(kz::current_entries[1], nullptr);
}

// Every loaded table of the drive is marked, wherever it stands in the
// stack, but the one that already follows the change.
TEST_F(DirTable, StaleMarkGoesOnEveryTableOfTheDrive) {
    kz::DirTable* a = make_table('A', {"X"});
    kz::DirTable* b1 = make_table('B', {"X"});
    kz::DirTable* b2 = make_table('B', {"X"});
    kz::DirTable* unloaded = make_table('B', {});
    kz::free_entries(unloaded);
    kz::release(unloaded->entries);
    unloaded->entries = nullptr;
    kz::mark_drive_stale('B');
    EXPECT_EQ(a->stale, 0);
    EXPECT_NE(b1->stale, 0);
    EXPECT_NE(b2->stale, 0);
    EXPECT_EQ(unloaded->stale, 0);
    kz::mark_drive_stale('D');  // no table of D: nothing happens
    b1->stale = b2->stale = 0;
    kz::mark_drive_stale('B', b2);
    EXPECT_NE(b1->stale, 0);
    EXPECT_EQ(b2->stale, 0);
}

// Row 1 holds "Reading Directory" and blanks to its end while a table is
// read, and 20 blanks after; a loaded table, stale or not, is not read again.
TEST_F(DirTable, ReadingClearsRowOneAndALoadedTableIsNotReadAgain) {
    kz::init_video_config();
    harness::TempFolder c;
    c.write("B.TXT", "b");
    c.write("A.TXT", std::string(1025, 'a'));
    pc().map_drive('C', c.path());
    kz::DirTable* table = make_table('A', {});
    kz::release(table->entries);
    table->entries = nullptr;
    auto fill_row_1 = [] {
        kz::set_cursor(1, 0);
        kz::fill_chars('X', 80, kz::ATTR_BRIGHT);
    };
    fill_row_1();
    kz::DirEntry** entries = kz::read_directory(2);
    EXPECT_EQ(screen_row(1), "");
    for (int column = 0; column < 80; column++) EXPECT_EQ(screen_attribute(1, column), kz::ATTR_NORMAL) << column;
    EXPECT_EQ(state().default_drive, 2);
    EXPECT_EQ(table->drive, 'C');
    EXPECT_EQ(table->bytes_used, 3072u);
    kz::current_entries = entries;
    EXPECT_EQ(names(), (std::vector<std::string>{"A.TXT", "B.TXT"}));

    c.write("C.TXT", "c");
    table->stale = 1;
    fill_row_1();
    pc().set_default_drive(0);
    EXPECT_EQ(kz::read_directory(2), entries);
    EXPECT_EQ(kz::entry_count, 2);
    EXPECT_EQ(screen_row(1), std::string(80, 'X')) << "nothing is shown";
    EXPECT_EQ(state().default_drive, 2) << "the drive is selected all the same";
}

TEST_F(DirTable, SizesCountInWholeKilobytes) {
    struct Case {
        uint32_t size, allocated;
    } cases[] = {{0, 0}, {1, 1024}, {1024, 1024}, {1025, 2048}, {12345678, 12346368}};
    for (const Case& c : cases) EXPECT_EQ(kz::allocated_size(c.size), c.allocated) << c.size;
}

TEST_F(DirTable, FreeingEntriesGivesTheirMemoryBack) {
    uint16_t before = kz::free_list.link;
    uint16_t largest = static_cast<kz::BlockHeader*>(machine::near_pointer(before))->size;
    kz::DirTable* table = make_table('C', numbered(50));
    kz::free_entries(table);
    kz::release(table->entries);
    kz::release(table);
    EXPECT_EQ(kz::free_list.link, before);
    EXPECT_EQ(static_cast<kz::BlockHeader*>(machine::near_pointer(before))->size, largest);
}

}  // namespace
