// File names under DOSBox as on the emulated PC: commands on names with
// bytes from 80h on reach the file shown, typed names that DOSBox would take
// as paths or wildcards are refused by kz itself, devices take a copy once,
// and stacked tables of one drive follow every change. Screens at every
// mark and drive C's files afterwards are compared; written times differ.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <iterator>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/dosbox/fat_image.h"
#include "tests/dosbox/kz_comparison.h"
#include "tests/harness/fixed_lines.h"

namespace {

using dosbox::KeyScript;
using harness::Key;

struct Script {
    const char* name;
    std::map<std::string, std::string> files;
    KeyScript keys;
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

class KzFileNames : public dosbox::Scenario, public ::testing::WithParamInterface<Script> {};

TEST_P(KzFileNames, SameScreensAndFiles) {
    dosbox::compare_kz({.files = GetParam().files, .keys = GetParam().keys, .written_times_differ = true});
}

const std::map<std::string, std::string> SHARP_S = {{"STRAAE.TXT", "a e"}, {"STRA\xe1" "E.TXT", "sharp s"}};
const std::map<std::string, std::string> BIG = {{"BIG.DAT", std::string(3000, 'b')}, {"A.TXT", "a"}};

KeyScript refused(const char* command, const char* answer) {
    return std::move(KeyScript().type(command).type(std::string(answer) + "\r").mark().press(Key::Esc).mark());
}

// A destination from the root, which the folder shown is: the file there
// exists, and the question's Quit leaves it.
KeyScript asked(const char* answer) {
    return std::move(KeyScript().type("c").type(std::string(answer) + "\r").mark().type("q").mark());
}

INSTANTIATE_TEST_SUITE_P(
    Names, KzFileNames,
    ::testing::Values(
        Script{"CopyToARootedName", BIG, std::move(asked("\\BIG.DAT").type("q"))},
        Script{"CopyToADriveAndRoot", BIG, std::move(asked("C:\\BIG.DAT").type("q"))},
        Script{"CopyToASlash", BIG, std::move(asked("/BIG.DAT").type("q"))},
        Script{"RenameIntoAFolder", BIG, std::move(refused("n", "SUB\\A.TXT").type("q"))},
        Script{"RenameToStars", BIG, std::move(refused("n", "*.*").type("q"))},
        Script{"CopyToAnEmptyName", BIG, std::move(refused("c", ".TXT").type("q"))},
        Script{"CopyToABlank", BIG, std::move(refused("c", "X Y.TXT").type("q"))},
        Script{"CopyToDriveQ", BIG, std::move(refused("c", "Q:A.TXT").type("q"))},
        Script{"CopyToNulTwice", BIG,
               std::move(KeyScript().type("c").type("NUL\r").mark().type("c").type("NUL\r").mark().type("q"))},
        Script{"CopyToCon", BIG,
               std::move(KeyScript().press(Key::Down).type("c").type("CON\r").mark().type("q"))},
        Script{"CopyToPrn", BIG, std::move(KeyScript().type("c").type("PRN\r").mark().type("q"))},
        Script{"DeleteUnderTheSameDrive", {{"ONE.TXT", "1"}, {"TWO.TXT", "2"}},
               std::move(KeyScript().type("r").type("C\r").type("dy").mark().press(Key::F5).mark().type("q"))},
        Script{"CopyUnderTheSameDrive", {{"X.TXT", "x"}},
               std::move(KeyScript().type("r").type("C\r").type("r").type("C\r").type("c").type("C:Y.TXT\r")
                             .press(Key::F5).press(Key::F5).mark().type("q"))}),
    [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

// kz under DOSBox alone: drive C's files afterwards and the screen at each
// mark, as rows of text.
struct DosboxRun {
    std::map<std::string, std::string> files;
    std::vector<std::string> last_rows;  // row 24 at each mark
    std::vector<dosbox::ScreenDump> screens;
};

DosboxRun run_kz(const std::map<std::string, std::string>& files, const KeyScript& keys) {
    dosbox::DosboxPc dos;
    for (const auto& [name, bytes] : files) dos.c().write(name, bytes);
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    EXPECT_TRUE(dos.run()) << "kz did not end under DOSBox";
    DosboxRun run;
    for (const auto& entry : std::filesystem::directory_iterator(dos.c().path())) {
        std::string name = entry.path().filename().string();
        run.files[name] = dos.c().read(name);
    }
    for (int n = 1; n < 100; n++) {
        std::string name = std::string("SCREEN") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10) + ".DMP";
        if (!dos.d().exists(name)) break;
        run.screens.push_back(dosbox::parse_screen_dump(dos.d().read(name)).value_or(dosbox::ScreenDump{}));
        run.last_rows.push_back(dosbox::row_of(run.screens.back(), 24));
    }
    return run;
}

class KzUnderDosbox : public dosbox::Scenario {};

// DOSBox lists a host name with a byte from 80h on under that byte, but its
// control-block services do not reach such a file again: a command on it
// is refused with the command's message. The file whose name the byte cut
// to 7 bits spells (STRAAE.TXT beside STRA<E1>E.TXT) is never touched.
TEST_F(KzUnderDosbox, CommandsNeverReachTheSevenBitTwin) {
    struct Case {
        uint8_t byte;
        const char* keys;
        const char* refusal;
        const char* made;  // the file a command that ran makes, "" for delete
    };
    const Case cases[] = {{0xE1, "dy", "Could Not Delete File", ""},
                          {0xE1, "nNEW.TXT\r", "Could not Rename File", "NEW.TXT"},
                          {0xE1, "cCOPY.TXT\r", "Could not Open Source File", "COPY.TXT"},
                          {0x80, "dy", "Could Not Delete File", ""},
                          {0x9F, "dy", "Could Not Delete File", ""},
                          {0xA0, "dy", "Could Not Delete File", ""},
                          {0xC1, "dy", "Could Not Delete File", ""},
                          {0xFF, "dy", "Could Not Delete File", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byte) + " " + c.keys);
        std::string high = "STRA" + std::string(1, static_cast<char>(c.byte)) + "E.TXT";
        // The twin is the name the byte cut to 7 bits and upper-cased spells;
        // below 21h that is no name, and STRAAE.TXT stands in for it.
        char low = static_cast<char>(c.byte & 0x7F);
        if (low >= 'a' && low <= 'z') low = static_cast<char>(low - 0x20);
        std::string twin = low > ' ' ? "STRA" + std::string(1, low) + "E.TXT" : "STRAAE.TXT";
        std::map<std::string, std::string> files = {{"STRAAE.TXT", "a e"}, {high, "high"}};
        files.emplace(twin, "twin");
        // Esc, F5, Y leaves kz after a message; without one, Esc brings a
        // message of its own, and the second round leaves.
        KeyScript keys = std::move(KeyScript().press(Key::F2).type(c.keys).mark());
        for (int round = 0; round < 2; round++) keys.press(Key::Esc).press(Key::F5).type("y");
        DosboxRun run = run_kz(files, keys);
        for (const std::string& kept : {std::string("STRAAE.TXT"), twin}) {
            ASSERT_EQ(run.files.count(kept), 1u) << kept;
            EXPECT_EQ(run.files.at(kept), files.at(kept)) << kept;
        }
        ASSERT_EQ(run.last_rows.size(), 1u);
        bool refused = run.last_rows[0] == std::string(c.refusal) + ".  Press ESC :";
        bool done = c.made[0] != '\0' ? run.files.count(c.made) == 1 : run.files.count(high) == 0;
        EXPECT_TRUE(refused || done) << run.last_rows[0];
    }
}

// A host name with a blank inside is listed under a generated name
// (AB~1.TXT) beside the names that cutting at the blank or dropping it would
// make: Delete on it takes that file and no other.
TEST_F(KzUnderDosbox, ABlankInsideReachesNoOtherFile) {
    const std::map<std::string, std::string> files = {{"A.TXT", "a"}, {"A B.TXT", "a b"}, {"AB.TXT", "ab"}};
    DosboxRun run = run_kz(files, std::move(KeyScript().press(Key::F2).type("dy").mark().type("q")));
    EXPECT_EQ(run.files, (std::map<std::string, std::string>{{"A.TXT", "a"}, {"AB.TXT", "ab"}}));
    ASSERT_EQ(run.screens.size(), 1u);
    EXPECT_EQ(dosbox::row_of(run.screens[0], 24), browser_lines::KEYS_LINE);
}

// A host file literally named "*.*" (what DOSBox's rename to "*.*" makes):
// D Y on it never hands DOSBox the pattern, which would delete every file.
TEST_F(KzUnderDosbox, DeleteOfAStarNameIsNoWildcard) {
    const std::map<std::string, std::string> files = {{"*.*", "stars"}, {"A.TXT", "a"}, {"B.TXT", "b"}};
    KeyScript keys = std::move(KeyScript().type("dy").mark());
    for (int round = 0; round < 2; round++) keys.press(Key::Esc).press(Key::F5).type("y");
    DosboxRun run = run_kz(files, keys);
    EXPECT_EQ(run.files.at("A.TXT"), "a");
    EXPECT_EQ(run.files.at("B.TXT"), "b");
    EXPECT_EQ(run.files.at("*.*"), "stars");
    ASSERT_EQ(run.screens.size(), 1u);
    EXPECT_EQ(dosbox::row_of(run.screens[0], 3).substr(5, 12), "*        *  ") << "listed as it is named";
    EXPECT_EQ(dosbox::row_of(run.screens[0], 24), "Could Not Delete File.  Press ESC :");
}

// DOSBox has fewer devices than DOS: with its serial ports off, AUX, COM1,
// LPT2 and CLOCK$ are file names there, and a copy onto such a file asks
// before it replaces it. CON is a device: a listed file CON.TXT cannot be
// read: a copy from it and the viewer on it are refused, where DOSBox would
// wait on the keyboard for ever.
TEST_F(KzUnderDosbox, OnlyATrueDeviceIsWrittenWithoutAQuestion) {
    const std::map<std::string, std::string> files = {
        {"A.TXT", "a"}, {"AUX", "aux"}, {"CLOCK$", "clock"}, {"COM1", "com1"}, {"LPT2", "lpt2"}, {"CON.TXT", "con"}};
    KeyScript keys;
    for (const char* name : {"AUX", "CLOCK$", "COM1", "LPT2"}) keys.type("c").type(std::string(name) + "\r").mark().type("q");
    keys.press(Key::F1).press(Key::Down, 4).type("cX.TXT\r").mark().press(Key::Esc).type("v").mark();
    for (int round = 0; round < 2; round++) keys.press(Key::Esc).press(Key::F5).type("y");
    DosboxRun run = run_kz(files, keys);
    EXPECT_EQ(run.files, files);
    ASSERT_EQ(run.screens.size(), 6u);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(dosbox::row_of(run.screens[n], 0).substr(0, 23), "Destination File Exists") << n;
    }
    EXPECT_EQ(run.last_rows[4], "Could not Open Source File.  Press ESC :");
    EXPECT_EQ(run.last_rows[5], "File Does not Exist.  Press ESC :");
}

// KZ.EXE started from C: finds ZADIVI.HLP beside itself on D (in the root
// and in a folder that is not D's current directory), before any on C, and
// leaves D's current directory where it was.
TEST_F(KzUnderDosbox, HelpIsFoundBesideTheProgram) {
    for (const std::string folder : {"", "SUB\\"}) {
        SCOPED_TRACE(folder);
        dosbox::DosboxPc dos;
        dos.c().write("A.TXT", "a");
        dos.c().write("ZADIVI.HLP", "%On the start drive%\r\n");
        if (!folder.empty()) {
            std::filesystem::create_directory(dos.d().file("SUB"));
            std::filesystem::copy_file(dos.d().file("KZ.EXE"), dos.d().file("SUB/KZ.EXE"));
        }
        dos.d().write(folder.empty() ? "ZADIVI.HLP" : "SUB/ZADIVI.HLP", "%Beside the program%\r\n");
        dos.d().write("KEYS.KEY", KeyScript().type("h").mark().press(Key::Esc).type("q").file_bytes());
        dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
        dos.command("D:\\" + folder + "KZ.EXE");
        // D's current directory is its root again, where the tools are.
        dos.command("dir D: > D:\\LIST.TXT");
        ASSERT_TRUE(dos.run());
        EXPECT_NE(dos.d().read("LIST.TXT").find("KEYFEED"), std::string::npos) << dos.d().read("LIST.TXT");
        auto screen = dosbox::parse_screen_dump(dos.d().read("SCREEN01.DMP"));
        ASSERT_TRUE(screen.has_value());
        EXPECT_EQ(dosbox::row_of(*screen, 0), "     Beside the program");
    }
}

// On DOSBox's FAT driver (the diskette image) a directory entry may hold
// any name DOS allows, a blank inside included: the image is written with
// mtools under a stand-in name whose 11 directory bytes are then replaced.
// The entries are read back as bytes too (mtools itself cuts a name at a
// blank); a deleted entry no longer holds its first byte.
class KzOnAFatDisk : public dosbox::DisketteScenario {
protected:
    static std::string image_bytes(const std::string& image) {
        std::ifstream file(image, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    static void rename_entry(const std::string& image, const std::string& from, const std::string& to) {
        size_t at = image_bytes(image).find(from);
        ASSERT_NE(at, std::string::npos) << from;
        std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(at));
        file.write(to.data(), static_cast<std::streamsize>(to.size()));
    }
    static bool has_entry(const std::string& image, const std::string& eleven_bytes) {
        return image_bytes(image).find(eleven_bytes) != std::string::npos;
    }
};

// "A B     TXT" listed after A.TXT or AB.TXT; D Y on it takes it, or says
// it could not, and never takes A.TXT, the name the text would be cut to at
// the blank, nor AB.TXT, the name DOSBox would make of it. The same for a name with a byte from 80h on beside its 7-bit twin.
TEST_F(KzOnAFatDisk, DeleteOnTheEntryReachesNoOtherFile) {
    struct Case {
        const char* stand_in;  // the file mtools writes, and its 11 directory bytes
        const char* stand_in_entry;
        const char* entry;     // the bytes put in their place
        const char* twin;      // the file that must stay, and its directory bytes
        const char* twin_entry;
        bool listed_last;      // the entry sorts after the twin
    };
    const Case cases[] = {{"AXB.TXT", "AXB     TXT", "A B     TXT", "A.TXT", "A       TXT", true},
                          {"AXB.TXT", "AXB     TXT", "A B     TXT", "AB.TXT", "AB      TXT", false},
                          {"STRAXE.TXT", "STRAXE  TXT", "STRA\xe1" "E  TXT", "STRAAE.TXT", "STRAAE  TXT", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        dosbox::FatImage disk(dosbox::diskette());
        disk.clear();
        disk.write(c.twin, "twin", 500000000);
        disk.write(c.stand_in, "entry", 500000000);
        rename_entry(disk.path(), c.stand_in_entry, c.entry);

        dosbox::DosboxPc dos;
        dos.mount_c_image(disk.path());
        KeyScript keys = std::move(KeyScript().press(c.listed_last ? Key::F2 : Key::F1).type("dy").mark());
        for (int round = 0; round < 2; round++) keys.press(Key::Esc).press(Key::F5).type("y");
        dos.d().write("KEYS.KEY", keys.file_bytes());
        dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
        dos.command("D:\\KZ.EXE");
        ASSERT_TRUE(dos.run());
        EXPECT_TRUE(has_entry(disk.path(), c.twin_entry));
        auto screen = dosbox::parse_screen_dump(dos.d().read("SCREEN01.DMP"));
        ASSERT_TRUE(screen.has_value());
        std::string message = dosbox::row_of(*screen, 24);
        EXPECT_TRUE(!has_entry(disk.path(), c.entry) || message == "Could Not Delete File.  Press ESC :") << message;
    }
}

}  // namespace
