// Delete and Rename on entries that only a real DOS disk holds: a name
// with a blank inside ("A B     TXT", which a FAT directory can hold and
// the host folders cannot). The command hands DOS the entry's own bytes, so
// it never reaches A.TXT, the name the text would be cut to at the blank.
#include <string>

#include "kz/browser/file_commands.h"
#include "kz/screen/screen.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/browser_fixture.h"

namespace {

class EntryCommands : public units::BrowserFixture {
protected:
    EntryCommands() {
        kz::init_video_config();
        pc().map_drive('C', c.path());
        pc().set_default_drive(2);
        c.write("A.TXT", "a");
        make_table('C', {"A.TXT", "A B.TXT"});
    }

    void type(const std::string& keys) {
        for (char k : keys) pc().push_key(static_cast<uint16_t>(static_cast<uint8_t>(k)));
    }

    harness::TempFolder c;
    kz::ListPosition position{0, 1};  // on "A B"
};

// The emulated drive holds no "A B", so DOS answers that it has no such file.
TEST_F(EntryCommands, DeleteOfABlankInsideNeverTakesTheFileBeforeTheBlank) {
    type("y\x1b");
    kz::delete_command(position);
    EXPECT_TRUE(c.exists("A.TXT"));
    EXPECT_EQ(kz::entry_count, 2) << "both entries are still listed";
}

TEST_F(EntryCommands, RenameOfABlankInsideNeverTakesTheFileBeforeTheBlank) {
    type("NEW.TXT\r\x1b");
    kz::rename_command(position);
    EXPECT_EQ(c.read("A.TXT"), "a");
    EXPECT_FALSE(c.exists("NEW.TXT"));
}

}  // namespace
