// The list screen: the row layout, the totals line, and every move of the
// selection checked against the window drawn afresh.
#include <filesystem>
#include <string>

#include "kz/browser/list_screen.h"
#include "kz/screen/screen.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/browser_fixture.h"

namespace {

using kz::ListPosition;

class ListScreen : public units::BrowserFixture {
protected:
    ListScreen() { kz::init_video_config(); }

    std::string row(int r) { return screen_row(r); }
    uint8_t attribute(int r, int c) { return screen_attribute(r, c); }

    // The window as it must look at the position: entry top + k on row 3 + k,
    // the selected one bright.
    void expect_window(ListPosition p, const char* what) {
        // Rows past the last entry must be empty, which catches old names left behind by a scroll
        // or a short page. The 17 characters compared are five blanks, the five-character name,
        // four blanks and the extension; column 5 is the first letter of the name.
        for (int k = 0; k < kz::list_rows(); k++) {
            int index = p.top + k;
            std::string expected;
            if (index < kz::entry_count) {
                char name[32];
                std::snprintf(name, sizeof name, "     F%04d    TXT", index);
                expected = name;
            }
            EXPECT_EQ(row(3 + k).substr(0, 17), expected) << what << ", row " << 3 + k;
            if (index < kz::entry_count) {
                uint8_t wanted = k == p.row ? kz::ATTR_BRIGHT : kz::ATTR_NORMAL;
                EXPECT_EQ(attribute(3 + k, 5), wanted) << what << ", row " << 3 + k;
            }
        }
    }
};

using Move = void (*)(ListPosition&);

// A position is the index of the entry on the window's first row and the selected row within the
// window, so the selected entry is top + row.
struct MoveCase {
    const char* what;
    int16_t entries;
    ListPosition from;
    Move move;
    ListPosition to;
};

// The window has 21 rows. With 30 entries the last file gives top 30 - 21 = 9 and row 20, entry
// 29. Page down from {0, 12} moves the top to 21, where row 12 would be entry 33, so the row falls
// back to 0. From top 9 the next page would start at entry 30, which does not exist, and the
// position stays. Page up from top 9 would go below zero and stops at 0.
const MoveCase MOVE_CASES[] = {
    {"empty: down", 0, {0, 0}, kz::move_down, {0, 0}},
    {"empty: up", 0, {0, 0}, kz::move_up, {0, 0}},
    {"empty: page down", 0, {0, 0}, kz::page_down, {0, 0}},
    {"empty: page up", 0, {0, 0}, kz::page_up, {0, 0}},
    {"empty: window top", 0, {0, 0}, kz::window_top, {0, 0}},
    {"empty: window bottom", 0, {0, 0}, kz::window_bottom, {0, 0}},
    {"empty: first file", 0, {0, 0}, kz::first_file, {0, 0}},
    {"empty: last file", 0, {0, 0}, kz::last_file, {0, 0}},
    {"21: page down does nothing", 21, {0, 5}, kz::page_down, {0, 5}},
    {"21: down from the last row", 21, {0, 20}, kz::move_down, {0, 20}},
    {"21: down", 21, {0, 4}, kz::move_down, {0, 5}},
    {"21: up from the first row", 21, {0, 0}, kz::move_up, {0, 0}},
    {"21: last file", 21, {0, 0}, kz::last_file, {0, 20}},
    {"21: window bottom", 21, {0, 3}, kz::window_bottom, {0, 20}},
    {"22: down scrolls at the edge", 22, {0, 20}, kz::move_down, {1, 20}},
    {"22: down at the last entry", 22, {1, 20}, kz::move_down, {1, 20}},
    {"22: up scrolls at the edge", 22, {1, 0}, kz::move_up, {0, 0}},
    {"22: up", 22, {1, 7}, kz::move_up, {1, 6}},
    {"22: last file", 22, {0, 0}, kz::last_file, {1, 20}},
    {"22: page down to a short page", 22, {0, 5}, kz::page_down, {21, 0}},
    {"30: page down keeps the row", 30, {0, 5}, kz::page_down, {21, 5}},
    {"30: page down onto no entry", 30, {0, 12}, kz::page_down, {21, 0}},
    {"30: page down at the last page", 30, {9, 5}, kz::page_down, {9, 5}},
    {"30: page up", 30, {21, 3}, kz::page_up, {0, 3}},
    {"30: page up stops at 0", 30, {9, 5}, kz::page_up, {0, 5}},
    {"30: page up at the top", 30, {0, 5}, kz::page_up, {0, 5}},
    {"30: last file", 30, {0, 0}, kz::last_file, {9, 20}},
    {"30: last file again", 30, {9, 20}, kz::last_file, {9, 20}},
    {"30: last file from the last page", 30, {21, 2}, kz::last_file, {9, 20}},
    {"30: window bottom on a short page", 30, {21, 0}, kz::window_bottom, {21, 8}},
    {"30: window bottom", 30, {5, 0}, kz::window_bottom, {5, 20}},
    {"30: window top", 30, {9, 7}, kz::window_top, {9, 0}},
    {"30: first file", 30, {9, 20}, kz::first_file, {0, 0}},
    {"30: first file on the first page", 30, {0, 9}, kz::first_file, {0, 0}},
    {"30: down scrolls", 30, {0, 20}, kz::move_down, {1, 20}},
    {"30: up scrolls", 30, {9, 0}, kz::move_up, {8, 0}},
};

TEST_F(ListScreen, EveryMoveLeavesTheWindowAsIfDrawnAfresh) {
    for (const MoveCase& c : MOVE_CASES) {
        reset();
        make_table('C', numbered(c.entries));
        ListPosition p = c.from;
        // The moves start from a window already on the screen, and the check afterwards covers all
        // its rows, so a move that updates just part of the window must still leave the rest
        // right.
        kz::redraw_list(p);
        c.move(p);
        EXPECT_EQ(p.top, c.to.top) << c.what;
        EXPECT_EQ(p.row, c.to.row) << c.what;
        expect_window(p, c.what);
        // For an empty list the cursor is left unchecked, as there is no selected entry to put it
        // on.
        if (c.entries > 0) {
            EXPECT_EQ(state().cursor_row, 3 + p.row) << c.what;
            EXPECT_EQ(state().cursor_column, 1) << c.what;
        }
    }
}

void set_size(uint32_t size) {
    kz::DirEntry* entry = kz::entry_at(0);
    entry->size = size;
    kz::put_entry(0, entry);
}

TEST_F(ListScreen, RowsPutTheDateAndTimeAfterTheSize) {
    make_table('C', {"README.TXT"}, 1025);
    make_table('C', {"BIG.DAT"}, 12345678);
    set_size(12345678);
    kz::draw_rows(0, 0, 21, kz::ATTR_BRIGHT);
    EXPECT_EQ(row(3), "     BIG      DAT       12345678           01-02-00    12:00:00");
    EXPECT_EQ(row(3).find("01-02-00"), 43u);
    EXPECT_EQ(row(3).find("12:00:00"), 55u);
    EXPECT_EQ(attribute(3, 20), kz::ATTR_NORMAL) << "the tab passes over the cells";
    EXPECT_EQ(attribute(3, 24), kz::ATTR_BRIGHT);
    set_size(1025);
    kz::draw_rows(0, 0, 21, kz::ATTR_NORMAL);
    EXPECT_EQ(row(3).find("01-02-00"), 35u);
    EXPECT_EQ(row(3).find("12:00:00"), 47u);
}

TEST_F(ListScreen, TotalsLine) {
    kz::DirTable* table = make_table('B', {});
    table->bytes_used = 0;
    kz::show_totals(table);
    // The byte count is padded on the right and the file count on the left to three places, so the
    // line stays 78 characters long when the numbers grow and leaves no old digits behind.
    EXPECT_EQ(row(1), "Drive = B          No. of Bytes Used = 0                 Number of Files =   0");
    EXPECT_EQ(row(1).size(), 78u);
    table->bytes_used = 307200;
    // The count is set by hand without adding entries: the line takes its figures from the table's
    // fields.
    table->count = 300;
    kz::show_totals(table);
    EXPECT_EQ(row(1), "Drive = B          No. of Bytes Used = 307200            Number of Files = 300");
}

TEST_F(ListScreen, FindShowsAnEntryBeyondTheWindowOnTheFirstRow) {
    make_table('C', numbered(30));
    ListPosition p{0, 3};
    kz::redraw_list(p);
    // The window shows entries 0 to 20, so 29 is outside and becomes the new top, even though the
    // rows below it stay empty.
    kz::show_entry(p, 29);
    EXPECT_EQ(p.top, 29);
    EXPECT_EQ(p.row, 0);
    expect_window(p, "the last entry");
    kz::show_entry(p, 29);
    EXPECT_EQ(p.row, 0);
    kz::show_entry(p, 2);
    EXPECT_EQ(p.top, 2);
    // With top 2 the window covers entries 2 to 22. Entry 10 is already visible, so the top stays
    // and the row becomes 10 - 2 = 8.
    kz::show_entry(p, 10);
    EXPECT_EQ(p.top, 2);
    EXPECT_EQ(p.row, 8);
    expect_window(p, "inside the window");
}

TEST_F(ListScreen, CommandLineBlanksTheEchoedLetter) {
    make_table('C', numbered(5));
    ListPosition p{0, 2};
    kz::redraw_list(p);
    // List row 2 is screen row 5, since the list starts on row 3. The letter is written here by
    // hand, in the place where a typed command would be echoed.
    kz::set_cursor(5, 1);
    kz::write_string("F", kz::ATTR_BRIGHT);
    kz::show_command_line(p.row);
    EXPECT_EQ(row(5).substr(0, 2), "  ");
    EXPECT_EQ(attribute(5, 1), kz::ATTR_NORMAL);
    EXPECT_EQ(state().cursor_row, 5);
    EXPECT_EQ(state().cursor_column, 1);
}

// A table read again with fewer entries brings the position back into it;
// a stale table below the one shown waits until it is shown.
TEST_F(ListScreen, StaleTablesAreReadAgainAndThePositionKeptInside) {
    struct Case {
        int remaining;
        ListPosition from, to;
    } cases[] = {{30, {21, 8}, {21, 8}}, {25, {21, 8}, {21, 3}}, {5, {21, 8}, {0, 4}}, {0, {21, 8}, {0, 0}}};
    for (const Case& c : cases) {
        reset();
        harness::TempFolder a, drive_c;
        for (int i = 0; i < 30; i++) drive_c.write("F" + std::to_string(1000 + i) + ".TXT", "x");
        a.write("A.TXT", "a");
        pc().map_drive('A', a.path());
        pc().map_drive('C', drive_c.path());
        kz::DirTable* first = make_table('A', {});
        kz::unload_table(first);
        kz::read_directory(0);
        kz::DirTable* shown = make_table('C', {});
        kz::unload_table(shown);
        kz::read_directory(2);
        kz::drive_name[0] = 'C';
        ASSERT_EQ(kz::entry_count, 30);
        for (int i = c.remaining; i < 30; i++) std::filesystem::remove(drive_c.file("F" + std::to_string(1000 + i) + ".TXT"));
        a.write("B.TXT", "b");
        kz::mark_drive_stale('A');
        kz::mark_drive_stale('C');
        ListPosition p = c.from;
        kz::refresh_stale_tables(p);
        kz::highlight(p);
        EXPECT_EQ(p.top, c.to.top) << c.remaining;
        EXPECT_EQ(p.row, c.to.row) << c.remaining;
        EXPECT_EQ(kz::entry_count, c.remaining);
        EXPECT_EQ(kz::current_table, shown);
        EXPECT_EQ(shown->stale, 0);
        EXPECT_EQ(first->count, 1) << "the stale table below is read when it is shown";
        EXPECT_EQ(first->stale, 1);
        EXPECT_EQ(state().default_drive, 2);
        EXPECT_EQ(row(1).substr(0, 9), "Drive = C");
        if (c.remaining > 0) {
            EXPECT_EQ(row(3 + p.row).substr(5, 5), "F" + std::to_string(1000 + p.top + p.row));
            EXPECT_EQ(attribute(3 + p.row, 5), kz::ATTR_BRIGHT);
        }
        EXPECT_EQ(row(3 + c.remaining - p.top), "") << "the window is drawn anew";
    }
}

}  // namespace
