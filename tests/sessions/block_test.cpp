// Block marking with F3 and the put with P: the marked lines on screen, the
// bytes written, the destination question, the refusals, and the browser's
// listing of the drive written to.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>

#include "tests/harness/fixed_lines.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/sessions/viewer_lines.h"

using harness::Key;
using harness::Rows;
using harness::Session;
using viewer_lines::COMMAND_LINE;
using viewer_lines::indicator;
using viewer_lines::numbered;
using harness::DESTINATION_QUESTION;

namespace {

namespace fs = std::filesystem;

const char NO_BLOCK[] = "No Block Selected.  Press ESC :";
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
    EXPECT_EQ(s.row(0), DESTINATION_QUESTION);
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
    EXPECT_EQ(s.row(0), DESTINATION_QUESTION);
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
                      Refusal{"PathToNoFolder", "b\\x.txt", "Folder Not Found"},
                      Refusal{"Clock", "b:clock$", "Cannot Put a Block to a Device"},
                      Refusal{"TheViewedFile", "T.TXT", "Cannot Copy a File to Itself"},
                      Refusal{"TheViewedFileWithItsDrive", "c:t.txt", "Cannot Copy a File to Itself"}),
    [](const auto& info) { return std::string(info.param.name); });

// Into another folder of the viewed file's own drive, as Copy does: the
// viewed file is read through its open file, a file of its name in that
// folder is another file, and the folder's table is read again.
TEST_F(Block, IntoAnotherFolderOfItsOwnDrive) {
    fs::create_directories(c.file("SUB"));
    c.write("SUB/T.TXT", "other\r\n");
    view(numbered(5));
    s.key(Key::F3);
    put("sub\\out.txt");
    EXPECT_EQ(s.row(0), COMMAND_LINE) << s.row(24);
    EXPECT_EQ(c.read("SUB/OUT.TXT"), "line 0\r\n" + EOT);
    put("SUB");
    ASSERT_EQ(s.row(0), DESTINATION_QUESTION) << "SUB\\T.TXT is not the viewed file";
    s.keys("a");
    EXPECT_EQ(c.read("SUB/T.TXT"), "other\r\nline 0\r\n" + EOT);
    EXPECT_EQ(c.read("T.TXT"), numbered(5));
    s.keys("q");
    s.keys("fSUB\r");
    s.key(Key::Enter);
    EXPECT_NE(s.row(1).find("Number of Files =   2"), std::string::npos) << s.row(1);
}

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

// A block of every line of a file of 40,000 lines, marked from line 0 to
// the last, goes out whole: the index lives beyond the data segment, and the
// put takes the buffer there is, in pieces.
TEST_F(Block, APutWithAlmostNoMemoryLeft) {
    std::string text;
    for (int i = 0; i < 40000; i++) text += std::to_string(i) + "\n";
    view(text);
    ASSERT_EQ(s.row(24), indicator(0));
    const int shown = 40000;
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

// The destination put in place of a link to the viewed file while the
// question waits is the viewed file too: neither a replace nor an append
// cuts or writes it.
TEST_F(Block, ADestinationMadeALinkWhileTheQuestionWaitsIsRefused) {
    using Link = void (*)(const std::filesystem::path&, const std::filesystem::path&);
    const Link links[] = {std::filesystem::create_symlink, std::filesystem::create_hard_link};
    view(numbered(30));
    s.key(Key::F3);
    for (Link link : links) {
        for (const char* answer : {"r", "a"}) {
            SCOPED_TRACE(answer);
            std::filesystem::remove(c.file("DEST.TXT"));
            c.write("DEST.TXT", "precious destination content\r\n");
            put("dest.txt");
            ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
            std::filesystem::remove(c.file("DEST.TXT"));
            link(c.file("T.TXT"), c.file("DEST.TXT"));
            s.keys(answer);
            EXPECT_EQ(s.row(24), "Cannot Copy a File to Itself.  Press ESC :");
            s.key(Key::Esc);
            EXPECT_EQ(c.read("T.TXT"), numbered(30));
        }
    }
}

}  // namespace

namespace {

// What another program does to the viewed file after the block was marked.
struct Change {
    const char* name;
    void (*change)(const harness::TempFolder&);
};

// The file shown is the file written: the put reads the file the viewer
// opened, through its own open file, whatever another program did to its
// name since: taken away, renamed away, or another file put in its place (an
// editor's save, a log's rotation); the destination gets the lines shown.
class NameMovedAway : public Block, public ::testing::WithParamInterface<Change> {};

TEST_P(NameMovedAway, TheLinesShownAreWritten) {
    view(numbered(30));
    s.key(Key::Down, 2);
    s.key(Key::F3);
    s.key(Key::Down);
    s.key(Key::F3);
    GetParam().change(c);
    EXPECT_EQ(s.row(1), "line 2");
    put("out.txt");
    EXPECT_EQ(s.row(24), indicator(2));
    EXPECT_EQ(c.read("OUT.TXT"), numbered(2, 2) + EOT);
}

INSTANTIATE_TEST_SUITE_P(
    Viewed, NameMovedAway,
    ::testing::Values(
        Change{"TakenAway", [](const harness::TempFolder& c) { std::filesystem::remove(c.file("T.TXT")); }},
        Change{"RenamedAway",
               [](const harness::TempFolder& c) { std::filesystem::rename(c.file("T.TXT"), c.file("t.txt.1")); }},
        Change{"AnotherFileInItsPlace",
               [](const harness::TempFolder& c) {
                   c.write("new", "new key data here and more\r\n" + std::string(2000, 'n'));
                   std::filesystem::rename(c.file("new"), c.file("T.TXT"));
               }},
        Change{"OneOfEqualLineLengthsInItsPlace",
               [](const harness::TempFolder& c) {
                   std::string same_lengths = numbered(30);
                   for (char& ch : same_lengths) ch = ch == 'l' ? 'L' : ch;
                   c.write("new", same_lengths);
                   std::filesystem::rename(c.file("new"), c.file("T.TXT"));
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes the bytes over the viewed file in place, as another program does,
// in a later tick of the host's clock than the file was made in.
void write_in_place(const harness::TempFolder& c, const std::string& bytes) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream out(c.file("T.TXT"), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A viewed file that another program wrote since it was opened (emptied,
// cut, or rewritten in place) no longer holds the marked lines where the
// index has them: the put is refused before the destination is asked about,
// and no file is created or cut.
class WrittenSinceOpened : public Block, public ::testing::WithParamInterface<Change> {};

TEST_P(WrittenSinceOpened, ThePutIsRefusedAndNothingWritten) {
    const std::string changed = "File Changed Since it was Opened - View it Again.  Press ESC :";
    c.write("DEST.TXT", "precious destination content\r\n");
    view(numbered(30));
    s.key(Key::Down, 2);
    s.key(Key::F3);
    GetParam().change(c);
    std::string now = c.read("T.TXT");
    put("dest.txt");
    EXPECT_EQ(s.row(24), changed) << "nothing asked, refused at once";
    s.key(Key::Esc);
    EXPECT_EQ(s.row(0), COMMAND_LINE);
    EXPECT_EQ(c.read("DEST.TXT"), "precious destination content\r\n");
    put("new.txt");
    EXPECT_EQ(s.row(24), changed);
    s.key(Key::Esc);
    EXPECT_FALSE(c.exists("NEW.TXT"));
    EXPECT_EQ(c.read("T.TXT"), now);
}

// Another program may write the file while the destination question
// waits: the put looks again once the question is answered, before the
// destination is cut or searched for its end.
TEST_P(WrittenSinceOpened, WhileTheQuestionWaitsThePutIsRefused) {
    const std::string changed = "File Changed Since it was Opened - View it Again.  Press ESC :";
    const std::string precious = "precious destination content\r\n";
    c.write("DEST.TXT", precious);
    view(numbered(30));
    s.key(Key::Down, 2);
    s.key(Key::F3);
    put("dest.txt");
    ASSERT_EQ(s.row(0), DESTINATION_QUESTION);
    GetParam().change(c);
    for (const char* answer : {"r", "a"}) {
        SCOPED_TRACE(answer);
        if (s.row(0) != DESTINATION_QUESTION) put("dest.txt");
        s.keys(answer);
        EXPECT_EQ(s.row(24), changed);
        s.key(Key::Esc);
        EXPECT_EQ(c.read("DEST.TXT"), precious);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Viewed, WrittenSinceOpened,
    ::testing::Values(Change{"Emptied", [](const harness::TempFolder& c) { write_in_place(c, ""); }},
                      Change{"CutTo40Bytes",
                             [](const harness::TempFolder& c) { write_in_place(c, numbered(30).substr(0, 40)); }},
                      Change{"RewrittenAtItsSize",
                             [](const harness::TempFolder& c) { write_in_place(c, "L" + numbered(30).substr(1)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The destination question waits as long as the user likes: a viewed file
// written while it stood is refused once the answer comes, before the
// destination is cut or searched for its end, and the destination is left
// as it was (and closed: it can be deleted at once after).
class WrittenWhileAsked : public Block, public ::testing::WithParamInterface<const char*> {};

TEST_P(WrittenWhileAsked, TheAnswerIsRefusedAndTheDestinationKept) {
    const std::string changed = "File Changed Since it was Opened - View it Again.  Press ESC :";
    const std::string kept = "precious destination content\r\n";
    c.write("DEST.TXT", kept);
    view(numbered(30));
    s.key(Key::Down, 2);
    s.key(Key::F3);
    put("dest.txt");
    EXPECT_EQ(s.row(0), DESTINATION_QUESTION);
    write_in_place(c, "L" + numbered(30).substr(1));
    s.keys(GetParam());
    EXPECT_EQ(s.row(24), changed);
    s.key(Key::Esc);
    EXPECT_EQ(c.read("DEST.TXT"), kept);
    s.keys("q");
    s.keys("fDEST.TXT\r");
    s.keys("dy");
    EXPECT_FALSE(c.exists("DEST.TXT")) << s.row(24);
}

INSTANTIATE_TEST_SUITE_P(Answers, WrittenWhileAsked, ::testing::Values("a", "r"),
                         [](const auto& info) { return std::string(info.param[0] == 'a' ? "Append" : "Replace"); });

}  // namespace
