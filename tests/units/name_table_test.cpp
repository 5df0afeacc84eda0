// A folder's names: which host name holds a name, which names stay taken
// after their file lost them, and a listing's entries against the gives
// that follow its reading.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine/emulated/host_drive.h"
#include "tests/harness/temp_folder.h"

namespace units {
namespace {

emulated::DosName dos(const char* eleven) {
    emulated::DosName name;
    std::memcpy(name.bytes, eleven, emulated::DOS_NAME_BYTES);
    return name;
}

std::string name_of(const emulated::NameTable& table, const char* host) {
    const emulated::DosName* name = table.name_of(host);
    return name ? std::string(name->view()) : "-";
}

// Each step gives a name to a host name; after it, every host name's name
// and every name's holder are as the row says, and a name once given stays
// taken for every other host name.
TEST(NameTable, ANameMovesOnlyByAGiveAndStaysTakenForOthers) {
    emulated::NameTable table;
    const auto one = dos("LONGNA~1TXT"), two = dos("LONGNA~2TXT"), own = dos("ONE     TXT");
    table.give(one, "long name one.txt");
    table.give(two, "long name two.txt");
    EXPECT_EQ(table.size(), 2u);
    // The program makes LONGNA~1.TXT anew: the name moves to the new host
    // name and the long one is left without a name.
    table.give(one, "LONGNA~1.TXT");
    EXPECT_EQ(name_of(table, "long name one.txt"), "-");
    EXPECT_EQ(name_of(table, "LONGNA~1.TXT"), "LONGNA~1TXT");
    EXPECT_EQ(table.holder_of(one), "LONGNA~1.TXT");
    EXPECT_EQ(table.size(), 2u);
    EXPECT_FALSE(table.free_for(one, "long name one.txt"));
    EXPECT_TRUE(table.free_for(one, "LONGNA~1.TXT"));
    // A host name given another name holds only the new one; the old name
    // is nobody's now, and still not free for another host name.
    table.give(own, "LONGNA~1.TXT");
    EXPECT_EQ(name_of(table, "LONGNA~1.TXT"), "ONE     TXT");
    EXPECT_EQ(table.holder_of(one), "");
    EXPECT_EQ(table.holder_of(own), "LONGNA~1.TXT");
    EXPECT_FALSE(table.free_for(one, "other"));
    EXPECT_TRUE(table.free_for(one, "LONGNA~1.TXT"));
    // Given back, it is held again, and the name it had meanwhile is nobody's.
    table.give(one, "LONGNA~1.TXT");
    EXPECT_EQ(table.holder_of(one), "LONGNA~1.TXT");
    EXPECT_EQ(table.holder_of(own), "");
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.holder_of(two), "long name two.txt");
}

// A listing reads every entry as it was named when the folder was read,
// whatever the table gives afterwards; a later reading sees the new names.
TEST(NameTable, AListingKeepsTheNamesItWasReadWith) {
    harness::TempFolder folder;
    folder.write("long name one.txt", "1");
    folder.write("B.TXT", "2");
    emulated::NameTable table;
    emulated::FolderListing before(folder.path(), table, folder.path());
    ASSERT_EQ(before.size(), 2u);
    table.give(dos("LONGNA~1TXT"), "LONGNA~1.TXT");
    table.give(dos("C       TXT"), "B.TXT");
    emulated::FolderEntry entry;
    ASSERT_TRUE(before.find(dos("LONGNA~1TXT"), &entry));
    EXPECT_EQ(entry.host_name, "long name one.txt");
    ASSERT_TRUE(before.find(dos("B       TXT"), &entry));
    EXPECT_EQ(entry.host_name, "B.TXT");
    EXPECT_FALSE(before.holds(dos("C       TXT")));

    emulated::FolderListing after(folder.path(), table, folder.path());
    EXPECT_TRUE(after.find(dos("C       TXT"), &entry));
    EXPECT_EQ(entry.host_name, "B.TXT");
    EXPECT_FALSE(after.holds(dos("B       TXT")));
    // The long name lost its name to a host name that is not there; it gets
    // the next one, the old one staying taken.
    ASSERT_TRUE(after.find(dos("LONGNA~2TXT"), &entry));
    EXPECT_EQ(entry.host_name, "long name one.txt");
    EXPECT_FALSE(after.holds(dos("LONGNA~1TXT")));
}

}  // namespace
}  // namespace units
