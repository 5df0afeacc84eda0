// Block marking with F3 and the put with P: the marked lines on screen, the
// bytes written, the destination question, the refusals, and the browser's
// listing of the drive written to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using viewer_lines::COMMAND_LINE;
using viewer_lines::indicator;
using viewer_lines::numbered;

namespace {

const char NO_BLOCK[] = "No Block Selected.  Press ESC :";
const char QUESTION[] = "Destination File Exists : Append, Replace, Help, Quit []";
const std::string EOT = "\x1a";

// "B" for each bright row from top to bottom, "." for each normal one.
std::string bright_rows(const Session& s, int top, int bottom) {
    std::string rows;
    for (int r = top; r <= bottom; r++) rows += s.attribute_at(r, 0) == 0x0F ? 'B' : '.';
    return rows;
}

class Block : public ::testing::Test {
protected:
    void view(const std::string& bytes, const std::string& name = "T.TXT") {
        c.write(name, bytes);
        s.map_drive('C', c.path());
        s.start();
        s.keys("f" + name + "\r");
        s.keys("v");
    }
    // P with the destination typed.
    void put(const std::string& destination) {
        s.keys("p");
        s.keys(destination + "\r");
    }
    harness::TempFolder c;
    Session s;
};

TEST_F(Block, OneLineToANewFileAndTheBrowserShowsIt) {
    view(numbered(40));
    s.key(Key::Down, 3);
    s.key(Key::F3);
    EXPECT_EQ(bright_rows(s, 1, 3), "B..");
    s.keys("p");
    EXPECT_EQ(s.row(0), "Put Block to File :");
    s.keys("out.txt\r");
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(s.row(24), indicator(3));
    EXPECT_EQ(c.read("OUT.TXT"), "line 3\r\n" + EOT);
    s.keys("q");
    EXPECT_EQ(s.row(3).substr(0, 17), "     OUT      TXT") << "the drive's listing is read again";
    EXPECT_NE(s.row(1).find("Number of Files =   2"), std::string::npos) << s.row(1);
}

TEST_F(Block, MarkedDownwardTheViewGoesBackToTheFirstLine) {
    view(numbered(60));
    s.key(Key::Down, 10);
    s.key(Key::F3);
    s.key(Key::Down, 5);
    EXPECT_EQ(bright_rows(s, 1, 7), ".......");
    s.key(Key::F3);
    EXPECT_EQ(s.row(24), indicator(10));
    EXPECT_EQ(bright_rows(s, 1, 8), "BBBBBB..");
    put("OUT");
    EXPECT_EQ(c.read("OUT"), numbered(6, 10) + EOT);
}

TEST_F(Block, MarkedUpwardTheViewStays) {
    view(numbered(60));
    s.key(Key::Down, 10);
    s.key(Key::F3);
    s.key(Key::Up, 5);
    s.key(Key::F3);
    EXPECT_EQ(s.row(24), indicator(5));
    EXPECT_EQ(bright_rows(s, 1, 8), "BBBBBB..");
    put("OUT");
    EXPECT_EQ(c.read("OUT"), numbered(6, 5) + EOT);
    // A third press starts a new block of one line; moving keeps the marks.
    s.key(Key::PgDn);
    s.key(Key::Down, 12);
    EXPECT_EQ(s.row(24), indicator(40));
    s.key(Key::F3);
    EXPECT_EQ(bright_rows(s, 1, 3), "B..");
    s.key(Key::Home);
    EXPECT_EQ(bright_rows(s, 1, 23), std::string(23, '.'));
    put("NEW");
    EXPECT_EQ(c.read("NEW"), "line 40\r\n" + EOT);
}

TEST_F(Block, ALongBlockIsWrittenWholeAndByteForByte) {
    // Mixed ends, a tab, a control character and a high byte, and a long
    // last line that has no line feed: written exactly as stored.
    std::string text = "one\r\ntwo\n\tthree\x01\xe9\r\n" + std::string(3000, 'x') + "\r\n";
    for (int i = 0; i < 300; i++) text += "more " + std::to_string(i) + "\n";
    text += "last without feed";
    view(text);
    EXPECT_EQ(s.row(24), "Extremely Long Line - Truncated.  Press ESC :");
    s.key(Key::Esc);
    s.key(Key::F3);
    s.keys("l");
    s.keys("500\r");  // past the end: the last line comes into the window
    s.key(Key::End);
    s.key(Key::Down, 22);
    s.key(Key::F3);
    put("ALL.TXT");
    EXPECT_EQ(c.read("ALL.TXT"), text + EOT);
}

TEST_F(Block, TheDestinationQuestion) {
    view(numbered(10));
    s.key(Key::F3);
    c.write("OLD.TXT", "old text\r\n" + EOT + "tail");
    s.keys("p");
    s.keys("old.txt\r");
    EXPECT_EQ(s.row(0), QUESTION);
    s.keys("a");
    EXPECT_EQ(c.read("OLD.TXT"), "old text\r\nline 0\r\n" + EOT) << "in place of the old 1Ah, and nothing after";
    put("OLD.TXT");
    s.keys("r");
    EXPECT_EQ(c.read("OLD.TXT"), "line 0\r\n" + EOT);
    put("OLD.TXT");
    s.keys("q");
    EXPECT_EQ(c.read("OLD.TXT"), "line 0\r\n" + EOT);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    put("OLD.TXT");
    s.key(Key::F5);
    EXPECT_EQ(c.read("OLD.TXT"), "line 0\r\n" + EOT);
    put("OLD.TXT");
    s.keys("h");
    EXPECT_NE(s.row(24).find("ESC"), std::string::npos) << "help on the destination question";
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), QUESTION);
    s.keys("a");
    EXPECT_EQ(c.read("OLD.TXT"), "line 0\r\nline 0\r\n" + EOT);
}

TEST_F(Block, NoBlockAndTheCancelledPrompt) {
    view(numbered(30));
    s.keys("p");
    EXPECT_EQ(s.row(24), NO_BLOCK);
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    s.key(Key::F3);
    s.keys("pout");
    s.key(Key::F5);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_FALSE(c.exists("OUT"));
}

TEST_F(Block, ABlockPastTheEndIsCutToTheLinesThatExist) {
    view(numbered(23));
    s.key(Key::Down, 20);
    s.key(Key::F3);
    s.key(Key::Down, 2);
    s.key(Key::F3);  // lines 20 to 22
    put("CUT");
    EXPECT_EQ(c.read("CUT"), numbered(3, 20) + EOT);
    s.key(Key::Home);
    s.key(Key::PgDn);  // the top line is past the end
    s.key(Key::F3);
    s.keys("p");
    EXPECT_EQ(s.row(24), NO_BLOCK);
}

TEST_F(Block, AnEmptyFileHasNoBlock) {
    view("");
    s.key(Key::F3);
    s.keys("p");
    EXPECT_EQ(s.row(24), NO_BLOCK);
}

struct Refusal {
    const char* name;
    const char* entry;
    const char* message;  // on row 24, or "" for none
};

class BlockRefusals : public Block, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BlockRefusals, NothingIsWritten) {
    view(numbered(5));
    s.key(Key::F3);
    put(GetParam().entry);
    if (*GetParam().message == '\0') {
        EXPECT_EQ(s.row(24), indicator(0));
    } else {
        EXPECT_EQ(s.row(24), std::string(GetParam().message) + ".  Press ESC :");
        s.key(Key::Esc);
    }
    EXPECT_EQ(s.row(24), indicator(0));
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(c.read("T.TXT"), numbered(5)) << "the viewed file is unchanged";
    s.keys("q");
    EXPECT_NE(s.row(1).find("Number of Files =   1"), std::string::npos) << "no file was made: " << s.row(1);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BlockRefusals,
    ::testing::Values(Refusal{"Printer", "PRN:", "Printing not supported in this module "},
                      Refusal{"PrinterTypedLowerCase", "prn:", "Printing not supported in this module "},
                      Refusal{"PrinterByAnotherName", "lpt1", "Printing not supported in this module "},
                      Refusal{"Console", "CON:", ""}, Refusal{"ConsoleWithoutColon", "con", ""},
                      Refusal{"Nul", "NUL.TXT", ""}, Refusal{"SerialPort", "aux", "Cannot Put a Block to a Device"},
                      Refusal{"DeviceWithAColon", "aux:", "Invalid Character in Filename"},
                      Refusal{"Wildcard", "a?b.txt", "Wildcards are not Allowed Here"},
                      Refusal{"NoName", ".txt", "Filename Has No Name Before the Extension"},
                      Refusal{"Path", "b\\x.txt", "Invalid Character in Filename"},
                      Refusal{"Clock", "b:clock$", "Cannot Put a Block to a Device"},
                      Refusal{"TheViewedFile", "T.TXT", "Cannot Copy a File to Itself"},
                      Refusal{"TheViewedFileWithItsDrive", "c:t.txt", "Cannot Copy a File to Itself"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Block, AnotherDrivesListingIsReadAgain) {
    harness::TempFolder b;
    b.write("B1.TXT", "b\r\n");
    c.write("T.TXT", numbered(5));
    s.map_drive('B', b.path());
    s.map_drive('C', c.path());
    s.start("B:");
    s.keys("rc\r");  // drive C's table over drive B's
    EXPECT_NE(s.row(1).find("Drive = C"), std::string::npos) << s.row(1);
    s.keys("fT.TXT\r");
    s.keys("v");
    s.key(Key::F3);
    put("b:put.txt");
    EXPECT_EQ(b.read("PUT.TXT"), "line 0\r\n" + EOT);
    s.keys("q");
    EXPECT_NE(s.row(1).find("Number of Files =   1"), std::string::npos) << s.row(1);
    s.key(Key::F5);
    EXPECT_NE(s.row(1).find("Drive = B"), std::string::npos) << s.row(1);
    EXPECT_NE(s.row(1).find("Number of Files =   2"), std::string::npos) << s.row(1);
}

}  // namespace

namespace {

// An index that fills the data segment leaves the put only the viewer's
// reserve: the block goes out through the buffer there is, in many pieces.
TEST_F(Block, APutWithAlmostNoMemoryLeft) {
    std::string text;
    for (int i = 0; i < 40000; i++) text += std::to_string(i) + "\n";
    view(text);
    ASSERT_EQ(s.row(24).substr(0, 15), "File Too Large ");
    int shown = std::stoi(s.row(24).substr(std::string("File Too Large - Only the First ").size()));
    s.key(Key::Esc);
    s.key(Key::F3);
    s.key(Key::End);
    s.key(Key::Down, 22);
    s.key(Key::F3);
    put("OUT");
    ASSERT_FALSE(s.ended()) << s.console();
    EXPECT_EQ(s.row(24), indicator(0));
    std::string expected;
    for (int i = 0; i < shown; i++) expected += std::to_string(i) + "\n";
    EXPECT_EQ(c.read("OUT"), expected + EOT);
    s.keys("q");
    s.keys("q");
    EXPECT_TRUE(s.ended());
}

}  // namespace

namespace {

// The viewed file under another spelling: another drive letter on its
// folder, and a second name for the same host file.
TEST_F(Block, TheViewedFileIsRefusedHoweverItIsNamed) {
    c.write("T.TXT", numbered(5));
    std::filesystem::create_hard_link(c.file("T.TXT"), c.file("LINK.TXT"));
    s.map_drive('C', c.path());
    s.map_drive('D', c.path());
    s.start();
    s.keys("fT.TXT\r");
    s.keys("v");
    s.key(Key::F3);
    for (const char* name : {"d:t.txt", "link.txt", "D:LINK.TXT"}) {
        SCOPED_TRACE(name);
        put(name);
        EXPECT_EQ(s.row(24), "Cannot Copy a File to Itself.  Press ESC :");
        s.key(Key::Esc);
        EXPECT_EQ(c.read("T.TXT"), numbered(5));
    }
}

}  // namespace

namespace {

// The viewed file taken away by another program before P: the destination
// is neither cut nor made, as the copy leaves it when its source is gone.
TEST_F(Block, AViewedFileGoneLeavesTheDestinationAlone) {
    view(numbered(5));
    s.key(Key::F3);
    c.write("OLD.TXT", "precious\r\n");
    std::filesystem::remove(c.file("T.TXT"));
    put("old.txt");
    s.keys("r");
    EXPECT_EQ(s.row(24), "Could not Open Source File.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_EQ(c.read("OLD.TXT"), "precious\r\n");
    put("new.txt");
    EXPECT_EQ(s.row(24), "Could not Open Source File.  Press ESC :");
    s.key(Key::Esc);
    EXPECT_FALSE(c.exists("NEW.TXT"));
}

}  // namespace
