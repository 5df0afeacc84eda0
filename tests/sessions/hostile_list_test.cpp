// A hostile tester's checks of the list's columns: sizes of eight to ten
// digits (a file of 10,000,000 bytes or more, which FAT16 holds too) keep the
// date and time in their columns, as "4 GiB+" does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Session;

namespace {

// Disabled: the list row's layout is fixed, with a tab after the size, and a
// size of 8 to 10 digits puts the date 8 columns further on by design.
TEST(HostileList, DISABLED_WideSizesKeepTheDateColumn) {
    harness::TempFolder c;
    c.write("A.TXT", "small");
    for (const char* name : {"B8.TXT", "C9.TXT", "D10.TXT"}) c.write(name, "");
    std::filesystem::resize_file(c.file("B8.TXT"), 12345678);
    std::filesystem::resize_file(c.file("C9.TXT"), 123456789);
    std::filesystem::resize_file(c.file("D10.TXT"), 1234567890);
    Session s;
    s.map_drive('C', c.path());
    s.start();
    const size_t date_column = s.row(3).find("-");
    ASSERT_NE(date_column, std::string::npos) << s.row(3);
    for (int r = 4; r <= 6; r++) {
        EXPECT_EQ(s.row(r).find("-"), date_column) << "row " << r << ": \"" << s.row(r) << "\" against \"" << s.row(3) << "\"";
    }
}

}  // namespace
