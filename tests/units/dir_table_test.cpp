// Directory tables without a drive: the name fields and texts, the sort
// order, Find's positioning, removing an entry, the stale mark and the
// allocation unit.
#include <algorithm>
#include <cstring>
#include <random>

#include "kz/browser/table_stack.h"
#include "kz/browser/tags.h"
#include "kz/screen/screen.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/browser_fixture.h"

namespace {

// Checks directory tables built in memory: names are split into padded fields, sorted, searched,
// removed and turned back into text for comparison. The tests share the current table, its entry
// array and the entry count, which make_table sets and the fixture clears for each test. A search
// relies on entries already in order, so tables are either built sorted or sorted first. One test
// maps a temporary folder as a drive to exercise a real read, and the last group adds folders to
// the lists.
class DirTable : public units::BrowserFixture {};

// A directory's names come into the entries as blank-padded fields, and
// make_file_name joins them again without the blanks.
TEST_F(DirTable, ReadNamesStandInBlankPaddedFields) {
    struct Case {
        const char* file;
        const char* name;
        const char* ext;
    } cases[] = {
        {"LETTER.TXT", "LETTER  ", "TXT"},
        {"MAKEFILE", "MAKEFILE", "   "},
        {"A", "A       ", "   "},
        {"ABCDEFGH.TXT", "ABCDEFGH", "TXT"},
        {"X.AB", "X       ", "AB "},
    };
    harness::TempFolder c;
    for (const Case& k : cases) c.write(k.file, "x");
    pc().map_drive('C', c.path());
    kz::DirTable* table = make_table('A', {});
    kz::unload_table(table);
    kz::read_directory(2);
    ASSERT_EQ(kz::entry_count, static_cast<int32_t>(std::size(cases)));
    for (const Case& k : cases) {
        const kz::DirEntry* found = nullptr;
        for (int32_t i = 0; i < kz::entry_count && found == nullptr; i++) {
            if (std::string(kz::entry_at(i)->name) == k.name) found = kz::entry_at(i);
        }
        ASSERT_NE(found, nullptr) << k.file;
        EXPECT_STREQ(found->ext, k.ext) << k.file;
        char text[15];
        kz::make_file_name(found->name, found->ext, text);
        EXPECT_EQ(std::string(text), std::string("C:") + k.file);
    }
}

TEST_F(DirTable, MakesNamesWithTheDriveOfTheListShown) {
    // The longest text fills it exactly: 2 for the drive, 8 for the name, 1 for the dot, 3 for the
    // extension and the null make 15.
    char text[15];
    kz::make_file_name("README  ", "TXT", text);
    EXPECT_STREQ(text, "C:README.TXT");
    kz::make_file_name("MAKEFILE", "   ", text);
    EXPECT_STREQ(text, "C:MAKEFILE");
    kz::drive_name[0] = 'H';
    kz::make_file_name("ABCDEFGH", "XYZ", text);
    EXPECT_STREQ(text, "H:ABCDEFGH.XYZ");
}

// The texts' order, byte by byte and unsigned: characters below "." in a
// name ("!", "-") go before the extension's dot, those from 80h after every
// letter.
TEST_F(DirTable, SortsByNameTextWithoutBlanks) {
    make_table('C', {"ABC", "AB.C", "A.X", "AB", "A-B", "AB-", "AB!.Z", "\x82" "B", "ABCDEFGH.A", "ABCDEFGH", "AB.\x82"});
    kz::sort_entries(kz::current_table);
    EXPECT_EQ(names(), (std::vector<std::string>{"A-B", "A.X", "AB", "AB!.Z", "AB-", "AB.C", "AB.\x82", "ABC",
                                                 "ABCDEFGH", "ABCDEFGH.A", "\x82" "B"}));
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
    kz::sort_entries(kz::current_table);
    EXPECT_EQ(names(), all);
}

// However memory holds the entries (far blocks with room for the sort's
// second store, far blocks without it, heap blocks alone), the sort gives
// the same order, and tags and names stay with their entries.
TEST_F(DirTable, SortsThousandsInEveryMemory) {
    struct Case {
        const char* memory;
        uint32_t extended_bytes;
        bool conventional;
        int count;
    } cases[] = {
        {"ample", 64u << 20, true, 5000},
        {"no room for a second store", 160u * 1024, false, 5000},
        {"the heap alone", 0, false, 900},
    };
    for (const Case& c : cases) {
        reset();
        pc().set_extended_memory(c.extended_bytes);
        pc().hold_memory(c.conventional ? 0x9000 : 0x100 + 0x1000);
        std::mt19937 random(7);
        std::vector<std::string> all = numbered(c.count);
        std::vector<std::string> shuffled = all;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        kz::DirTable* table = make_table('C', shuffled);
        ASSERT_EQ(kz::entry_count, c.count) << c.memory;
        for (int32_t i = 0; i < kz::entry_count; i++) {
            kz::DirEntry* entry = kz::entry_at(i);
            entry->size = static_cast<uint32_t>(std::stoi(std::string(entry->name + 1, 4)));
            kz::tag_entry(table, entry, entry->name[4] == '7');
            kz::put_entry(i, entry);
        }
        kz::sort_entries(table);
        EXPECT_EQ(names(), all) << c.memory;
        for (int32_t i = 0; i < kz::entry_count; i++) {
            const kz::DirEntry* entry = kz::entry_at(i);
            ASSERT_EQ(entry->size, static_cast<uint32_t>(i)) << c.memory << " " << i;
            ASSERT_EQ(kz::is_tagged(entry), entry->name[4] == '7') << c.memory << " " << i;
        }
        kz::unload_table(table);
    }
}

TEST_F(DirTable, FindPlacesTheKeyInTheOrder) {
    EXPECT_EQ(kz::find_entry("ANY"), 0) << "an empty table";
    make_table('C', {"ALPHA.DOC", "LETTER.TXT", "README.TXT", "ZEBRA"});
    struct Case {
        const char* key;
        int16_t index;
    } cases[] = {{"A", 0}, {"ALPHA.DOC", 0}, {"LET", 1}, {"READ", 2}, {"README.TXT", 2}, {"S", 3}, {"ZZZ", 3}};
    for (const Case& c : cases) EXPECT_EQ(kz::find_entry(c.key), c.index) << c.key;
}

TEST_F(DirTable, RemovingAnEntryClosesTheGap) {
    kz::DirTable* table = make_table('C', {"A", "B", "C", "D"});
    kz::remove_entry(3);
    EXPECT_EQ(kz::entry_count, 3);
    EXPECT_EQ(table->count, 3);
    kz::remove_entry(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
}

// The table keeps its tags' count and bytes as tags come and go: past
// 4 GiB the bytes read as saturated, and untagging or removing an entry
// brings them back exact; a folder is counted without bytes.
TEST_F(DirTable, TagsKeepTheirCountAndBytes) {
    kz::DirTable* table = make_table('C', {"A", "B", "C", "D"});
    const uint32_t sizes[] = {0xC0000000u, 0x80000000u, 7, 0};
    for (int32_t i = 0; i < 4; i++) {
        kz::DirEntry* entry = kz::entry_at(i);
        entry->size = sizes[i];
        entry->folder = i == 3 ? 1 : 0;
        kz::tag_entry(table, entry, true);
        kz::put_entry(i, entry);
    }
    EXPECT_EQ(kz::tagged_count(table), 4);
    EXPECT_EQ(kz::tagged_bytes(table), kz::SIZE_SATURATED);
    kz::DirEntry* b = kz::entry_at(1);
    kz::tag_entry(table, b, false);
    kz::put_entry(1, b);
    EXPECT_EQ(kz::tagged_bytes(table), 0xC0000007u);
    kz::remove_entry(0);
    EXPECT_EQ(kz::tagged_count(table), 2);
    EXPECT_EQ(kz::tagged_bytes(table), 7u);
}

// Every loaded table of the drive is marked, wherever it stands in the
// stack, but the one that already follows the change.
TEST_F(DirTable, StaleMarkGoesOnEveryTableOfTheDrive) {
    kz::DirTable* a = make_table('A', {"X"});
    kz::DirTable* b1 = make_table('B', {"X"});
    kz::DirTable* b2 = make_table('B', {"X"});
    kz::DirTable* unloaded = make_table('B', {});
    kz::unload_table(unloaded);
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
    kz::unload_table(table);
    auto fill_row_1 = [] {
        kz::set_cursor(1, 0);
        kz::fill_chars('X', 80, kz::ATTR_BRIGHT);
    };
    fill_row_1();
    kz::read_directory(2);
    EXPECT_EQ(screen_row(1), "");
    for (int column = 0; column < 80; column++) EXPECT_EQ(screen_attribute(1, column), kz::ATTR_NORMAL) << column;
    EXPECT_EQ(state().default_drive, 2);
    EXPECT_EQ(table->drive, 'C');
    EXPECT_EQ(table->bytes_used, 3072u);
    EXPECT_EQ(names(), (std::vector<std::string>{"A.TXT", "B.TXT"}));

    c.write("C.TXT", "c");
    table->stale = 1;
    fill_row_1();
    pc().set_default_drive(0);
    kz::read_directory(2);
    EXPECT_EQ(kz::entry_count, 2);
    EXPECT_EQ(screen_row(1), std::string(80, 'X')) << "nothing is shown";
    EXPECT_EQ(state().default_drive, 2) << "the drive is selected all the same";
}

TEST_F(DirTable, SizesCountInWholeKilobytes) {
    struct Case {
        // Sizes round up to a multiple of 1024: 12345678 lies above 12056 * 1024, so it becomes
        // 12057 * 1024 = 12346368.
        uint32_t size, allocated;
    } cases[] = {{0, 0}, {1, 1024}, {1024, 1024}, {1025, 2048}, {12345678, 12346368}};
    for (const Case& c : cases) EXPECT_EQ(kz::allocated_size(c.size), c.allocated) << c.size;
}

TEST_F(DirTable, FreeingEntriesGivesTheirMemoryBack) {
    uint16_t before = kz::free_list.link;
    uint16_t largest = static_cast<kz::BlockHeader*>(machine::near_pointer(before))->size;
    pc().set_extended_memory(0);
    uint32_t far_before = machine::far_largest();
    kz::DirTable* table = make_table('C', numbered(5000));
    EXPECT_LT(machine::far_largest(), far_before);
    kz::unload_table(table);
    kz::release(table);
    EXPECT_EQ(machine::far_largest(), far_before);
    EXPECT_EQ(kz::free_list.link, before);
    EXPECT_EQ(static_cast<kz::BlockHeader*>(machine::near_pointer(before))->size, largest);
}

}  // namespace

namespace {

class FolderEntries : public units::BrowserFixture {
protected:
    // Marks the entries of the current table named in folders as folders.
    void mark_folders(const std::vector<std::string>& folders) {
        char text[15];
        for (int32_t i = 0; i < kz::entry_count; i++) {
            kz::DirEntry* entry = kz::entry_at(i);
            kz::make_file_name(entry->name, entry->ext, text);
            for (const std::string& f : folders) {
                if (f == text + 2) {
                    entry->folder = 1;
                    kz::put_entry(i, entry);
                    kz::current_table->folders++;
                }
            }
        }
    }

    std::vector<std::string> sorted_names() {
        kz::sort_entries(kz::current_table);
        std::vector<std::string> names;
        char text[15];
        for (int32_t i = 0; i < kz::entry_count; i++) {
            const kz::DirEntry* entry = kz::entry_at(i);
            kz::make_file_name(entry->name, entry->ext, text);
            names.push_back(text + 2);
        }
        return names;
    }
};

// ".." first, then the folders, then the files, each by name; Find places
// a key among the files, and takes a folder by its whole name, or by its
// beginning where the file found does not begin with the key.
TEST_F(FolderEntries, FoldersComeFirstAndFindTakesFoldersToo) {
    make_table('C', {"ZETA.TXT", "ZOO", "ALPHA.TXT", "#HASH", "PARENT", "BETA", "!BANG.TXT"});
    mark_folders({"ZOO", "#HASH", "PARENT", "BETA"});
    kz::DirEntry* parent = kz::entry_at(4);
    std::memcpy(parent->name, "..      ", 8);
    kz::put_entry(4, parent);
    EXPECT_EQ(sorted_names(), (std::vector<std::string>{"..", "#HASH", "BETA", "ZOO", "!BANG.TXT", "ALPHA.TXT",
                                                        "ZETA.TXT"}));
    EXPECT_EQ(kz::file_count(kz::current_table), 3);
    struct Case {
        const char* key;
        int16_t index;
    };
    const Case cases[] = {{"A", 5}, {"ZOO", 3}, {"ZO", 3}, {"..", 0}, {"ZZ", 6}, {"BETA", 2},
                          {"B", 2}, {"Z", 6}, {"ZE", 6}, {"#", 1}, {"!", 4}, {"BETAX", 6}};
    for (const Case& c : cases) EXPECT_EQ(kz::find_entry(c.key), c.index) << c.key;
}

// A folder whose name a path cannot spell as the list shows it is not
// entered: a blank inside, a separator, a wildcard.
TEST_F(FolderEntries, OnlyPlainNamesMakePaths) {
    make_table('C', {"DOCS", "README.D"});
    // With OLD as the current folder, DOCS becomes OLD\DOCS, and ".." drops OLD and leaves the
    // empty root path.
    std::strcpy(kz::current_table->folder, "OLD");
    struct Case {
        const char* name;
        const char* ext;
        bool usable;
        const char* path;
    };
    const Case cases[] = {
        {"DOCS    ", "   ", true, "OLD\\DOCS"}, {"README  ", "D  ", true, "OLD\\README.D"},
        {"..      ", "   ", true, ""},           {"A B     ", "   ", false, ""},
        {"A\\B     ", "   ", false, ""},         {"A?      ", "   ", false, ""},
        {"AB      ", "C D", false, ""},          {"        ", "TXT", false, ""},
    };
    for (const Case& c : cases) {
        kz::DirEntry entry{};
        std::memcpy(entry.name, c.name, 8);
        std::memcpy(entry.ext, c.ext, 3);
        entry.folder = 1;
        EXPECT_EQ(kz::usable_folder_name(&entry), c.usable) << c.name;
        char path[kz::FOLDER_BYTES];
        if (c.usable) {
            EXPECT_TRUE(kz::folder_of_entry(&entry, path));
            EXPECT_STREQ(path, c.path) << c.name;
        }
    }
    // The name itself is plain, so length alone refuses it: 55 characters, a backslash and 8 more
    // make 64.
    std::strcpy(kz::current_table->folder, std::string(55, 'F').c_str());
    kz::DirEntry deep{};
    std::memcpy(deep.name, "FOLDER07", 8);
    std::memcpy(deep.ext, "   ", 3);
    char path[kz::FOLDER_BYTES];
    EXPECT_FALSE(kz::folder_of_entry(&deep, path)) << "longer than DOS holds";
}

}  // namespace
