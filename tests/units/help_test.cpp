// The help screen: the sections it shows, its limits, and the memory it gives back.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kz/help/help.h"
#include "kz/screen/prompts.h"
#include "kz/screen/screen.h"
#include "kz/startup/startup.h"
#include "machine/memory.h"
#include "tests/harness/keys.h"
#include "tests/harness/temp_folder.h"
#include "tests/units/browser_fixture.h"
#include "tests/units/free_list.h"

namespace {

using units::free_blocks;
using units::FreeBlock;

constexpr uint16_t ESC_KEY = static_cast<uint16_t>(harness::Key::Esc);

class HelpScreen : public units::BrowserFixture {};

TEST_F(HelpScreen, WithoutAHelpFileAThousandShowingsCostNoMemory) {
    harness::TempFolder empty;
    pc().map_drive('B', empty.path());
    pc().map_drive('C', empty.path());
    kz::init_video_config();
    kz::start_drive = 1;
    pc().set_default_drive(2);
    make_table('C', numbered(3));  // some blocks in use below the free memory
    uint16_t available = kz::memory_available;
    std::vector<FreeBlock> blocks = free_blocks();
    for (int i = 0; i < 1000; i++) {
        pc().push_key(ESC_KEY);  // the Esc that ends "Help File Not Found"
        kz::show_help(0, kz::BROWSER_KEYS_LINE);
    }
    EXPECT_EQ(kz::memory_available, available);
    EXPECT_EQ(free_blocks(), blocks);
    EXPECT_EQ(state().default_drive, 2) << "the drive current before is selected again";
}

// The help screen while it waits for Esc: the timer tick, which runs while
// get_key idles, takes a picture of the screen and types the Esc.
class HelpSections : public units::BrowserFixture {
protected:
    HelpSections() {
        pc().map_drive('A', shown.path());
        pc().map_drive('B', start.path());
        kz::init_video_config();
        kz::start_drive = 1;
        pc().set_default_drive(0);
        constexpr machine::FarPtr TICK_HOOK{0x0000, 0xE000};
        pc().install_host_handler(TICK_HOOK, [this](emulated::Registers&) {
            if (pc().key_waiting()) return;
            picture.clear();
            for (int r = 0; r < 25; r++) picture.push_back(screen_row(r));
            pc().push_key(ESC_KEY);
        });
        pc().set_vector(0x1C, TICK_HOOK);
    }

    // The rows shown for the topic, from column 5.
    std::vector<std::string> show(int16_t topic, int rows) {
        kz::show_help(topic, kz::BROWSER_KEYS_LINE);
        std::vector<std::string> shown_rows;
        for (int r = 0; r < rows; r++) shown_rows.push_back(picture.at(r).size() > 5 ? picture[r].substr(5) : "");
        return shown_rows;
    }

    harness::TempFolder shown, start;
    std::vector<std::string> picture;
};

TEST_F(HelpSections, ShowsTheNumberedSectionFromTheStartDrive) {
    shown.write("ZADIVI.HLP", "%from the drive shown%\r\n");
    start.write("ZADIVI.HLP",
                "%zero a%\r\n%zero b%\r\n#\r\n%one%\r\n#%two%\r\n#%three first%\r\n%three second%\r\n"
                "plain text shows nothing\r\n%after%\r\n#%four, without an end of line%");
    using Rows = std::vector<std::string>;
    EXPECT_EQ(show(0, 3), (Rows{"zero a", "zero b", ""}));
    EXPECT_EQ(show(1, 3), (Rows{"", "one", ""}));
    EXPECT_EQ(show(3, 5), (Rows{"three first", "three second", "", "after", ""}));
    EXPECT_EQ(show(4, 2), (Rows{"four, without an end of line", ""}));
    EXPECT_EQ(show(9, 2), (Rows{"", ""})) << "fewer sections than the topic";
    EXPECT_EQ(picture[24], std::string(15, ' ') + "Press ESC when you are done with the Help Screen");
    EXPECT_EQ(state().default_drive, 0);
}

// A byte from 80h up and a NUL end a line as a carriage return does, and the
// byte after each is dropped; a "#" drops the line it ends.
TEST_F(HelpSections, LineEndsDropTheNextByteAndAMarkDropsItsLine) {
    start.write("ZADIVI.HLP", std::string("%a%\x80X%b%\xFFY%c%\0Z%d%\r\n%dropped%#%next%", 36));
    using Rows = std::vector<std::string>;
    EXPECT_EQ(show(0, 5), (Rows{"a", "b", "c", "d", ""}));
    EXPECT_EQ(show(1, 2), (Rows{"next", ""}));
}

TEST_F(HelpSections, ShowsTheFirst24LinesCutAt79Characters) {
    std::string text;
    for (int i = 0; i < 30; i++) text += "%line " + std::to_string(i) + "%\r\n";
    // Cut at 79 characters, the closing "%" of the y's is gone: they are not shown.
    text = "%" + std::string(70, 'x') + "%" + std::string(40, 'y') + "%\r\n" + text;
    start.write("ZADIVI.HLP", text);
    std::vector<std::string> rows = show(0, 24);
    EXPECT_EQ(rows[0], std::string(70, 'x'));
    EXPECT_EQ(rows[1], "line 0");
    EXPECT_EQ(rows[23], "line 22");
    EXPECT_EQ(picture[24].substr(15, 5), "Press");
}

TEST_F(HelpSections, WithoutAHelpFileTheMessageShows) {
    shown.write("ZADIVI.HLP", "%on the wrong drive%\r\n");
    kz::show_help(0, kz::BROWSER_KEYS_LINE);
    EXPECT_EQ(picture.at(24), "Help File Not Found.  Press ESC :");
    EXPECT_EQ(state().default_drive, 0);
}

// Help can be asked for whatever memory is left: without room for the read
// buffer, or for the save area, it says so and the program goes on.
TEST_F(HelpSections, WithoutMemoryTheMessageShows) {
    start.write("ZADIVI.HLP", "%help%\r\n");
    for (uint16_t room : {uint16_t{2000}, uint16_t{3000}}) {
        SCOPED_TRACE(room);
        reset();
        void* rest = kz::allocate_raw(static_cast<uint16_t>(kz::largest_allocation() - room - kz::BLOCK_HEADER));
        std::vector<FreeBlock> blocks = free_blocks();
        kz::show_help(0, kz::BROWSER_KEYS_LINE);
        EXPECT_EQ(picture.at(24), "Out of Memory.  Press ESC :");
        EXPECT_EQ(free_blocks(), blocks);
        kz::release(rest);
    }
}

TEST(HelpFile, SectionsFitTheHelpScreen) {
    std::filesystem::path file = std::filesystem::path(KZ_DATA_DIR) / "zadivi.hlp";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> sections{""};
    for (char c : text) {
        if (c == '#') sections.emplace_back();
        else sections.back() += c;
    }
    ASSERT_GE(sections.size(), 4u);
    EXPECT_EQ(sections[1], "") << "section 1 is not used";
    for (size_t k = 0; k < sections.size(); k++) {
        int lines = 0;
        for (size_t at = 0; at < sections[k].size(); lines++) {
            size_t end = sections[k].find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << "section " << k << ": lines end with CR LF";
            std::string line = sections[k].substr(at, end - at);
            EXPECT_LE(line.size(), 79u) << line;
            if (!line.empty()) {
                EXPECT_EQ(line.back(), '%') << line;
            }
            at = end + 2;
        }
        EXPECT_LE(lines, 24) << "section " << k;
    }
}

}  // namespace
