// The current directory of a drive over host folders: the paths function 3Bh
// takes and refuses, what 47h gives back, and that every file service then
// works in that folder, never outside the drive's folder.
#include <algorithm>
#include <filesystem>

#include "machine/directories.h"
#include "tests/units/drive_fixture.h"

namespace units {
namespace {

namespace fs = std::filesystem;

class DirectoryTest : public DriveTest {
protected:
    DirectoryTest() {
        fs::create_directories(c_.file("docs/letters"));
        fs::create_directories(c_.file("a long folder name"));
        fs::create_directories(c_.file("Mixed"));
        fs::create_directories(c_.file("MIXED"));
        c_.write("docs/letters/dear.txt", "Dear Sir,\r\n");
        c_.write("docs/notes.txt", "notes");
        c_.write("top.txt", "top");
    }

    std::string directory(uint8_t drive = 3) {
        char path[machine::DIRECTORY_PATH_BYTES];
        EXPECT_EQ(machine::dos_get_directory(drive, path), 0);
        return path;
    }
};

TEST_F(DirectoryTest, PathsAreWalkedByTheFoldersDosNames) {
    struct Case {
        const char* path;
        uint8_t result;
        const char* then;  // the directory afterwards
    };
    const Case cases[] = {
        {"C:\\DOCS", 0, "DOCS"},
        {"letters", 0, "DOCS\\LETTERS"},        // relative to the current one, any case
        {"..", 0, "DOCS"},
        {"..\\..", 0xFF, "DOCS"},              // nothing above the drive's folder
        {"..", 0, ""},
        {"..", 0xFF, ""},
        {"\\DOCS\\..\\..", 0xFF, ""},
        {"C:\\NOSUCH", 0xFF, ""},
        {"C:\\TOP.TXT", 0xFF, ""},              // a file is no directory
        {"C:\\A LONG FOLDER NAME", 0xFF, ""},   // a host name that is no DOS name
        {"C:\\ALONGF~1", 0, "ALONGF~1"},       // its generated name
        {"C:/DOCS/LETTERS/", 0, "DOCS\\LETTERS"},
        {"C:\\DO?S", 0xFF, "DOCS\\LETTERS"},    // no wildcards
        {"C:\\", 0, ""},
        {"C:\\MIXED", 0, "MIXED"},              // of two spellings, the byte-smaller keeps the name
        {"C:\\MIXED~1", 0, "MIXED~1"},
        {"Q:\\", 0xFF, "MIXED~1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(machine::dos_set_directory(c.path), c.result) << c.path;
        EXPECT_EQ(directory(), c.then) << c.path;
    }
    EXPECT_EQ(pc_.current_directory('C'), "MIXED~1") << "the PC's state holds it";
}

TEST_F(DirectoryTest, FileServicesWorkInTheCurrentDirectory) {
    ASSERT_EQ(machine::dos_set_directory("C:\\DOCS\\LETTERS"), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"DEAR.TXT"}));
    machine::FileControlBlock made;
    open_block(&made, "NEW.TXT", true);
    uint16_t count = 0;
    write_bytes(&made, "new", &count);
    machine::dos_close(&made);
    EXPECT_EQ(c_.read("docs/letters/NEW.TXT"), "new");
    EXPECT_FALSE(c_.exists("NEW.TXT"));
    machine::FileControlBlock top = control_block("TOP.TXT");
    EXPECT_NE(machine::dos_open(&top), 0) << "the root's file is not in this directory";
    ASSERT_EQ(machine::dos_set_directory("C:\\"), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"TOP.TXT"})) << "folders stay out of an ordinary search";
}

TEST_F(DirectoryTest, LinksOutOfTheDriveAreNoFolders) {
    harness::TempFolder outside;
    outside.write("secret.txt", "secret");
    fs::create_directory_symlink(outside.path(), c_.file("out"));
    fs::create_directory_symlink(c_.file("docs"), c_.file("in"));
    fs::create_directory_symlink("..", c_.file("docs/up"));
    fs::create_directory_symlink("../..", c_.file("docs/above"));
    EXPECT_EQ(machine::dos_set_directory("C:\\OUT"), 0xFF);
    EXPECT_EQ(machine::dos_set_directory("C:\\DOCS\\ABOVE"), 0xFF);
    EXPECT_EQ(machine::dos_set_directory("C:\\IN"), 0) << "a link inside the drive is a folder";
    EXPECT_EQ(listed(), (std::vector<std::string>{"NOTES.TXT"}));
    EXPECT_EQ(machine::dos_set_directory("C:\\DOCS\\UP"), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"TOP.TXT"}));
}

// The host puts a link to a folder outside the drive where the current
// directory was, or where a folder on its way was, after a lookup there:
// the directory reaches nothing from then on.
TEST_F(DirectoryTest, ADirectorySwappedForALinkOutOfTheDrive) {
    struct Swap {
        const char* directory;
        const char* outside_folder;  // the folder of the outside tree the directory reaches
    };
    for (const Swap& swap : {Swap{"C:\\DOCS", ""}, Swap{"C:\\DOCS\\LETTERS", "letters"}}) {
        harness::TempFolder outside;
        std::string folder = swap.outside_folder[0] ? std::string(swap.outside_folder) + "/" : "";
        if (swap.outside_folder[0]) fs::create_directories(outside.file(swap.outside_folder));
        outside.write(folder + "NOTES.TXT", "someone else's");
        ASSERT_EQ(machine::dos_set_directory(swap.directory), 0) << swap.directory;
        EXPECT_FALSE(listed().empty()) << swap.directory << ": the folder's own files, before the swap";
        fs::rename(c_.file("docs"), c_.file("docs.old"));
        fs::create_directory_symlink(outside.path(), c_.file("docs"));
        EXPECT_TRUE(listed().empty()) << swap.directory;
        machine::FileControlBlock notes = control_block("NOTES.TXT");
        EXPECT_NE(machine::dos_delete(&notes), 0) << swap.directory;
        machine::FileControlBlock made = control_block("NEW.TXT");
        EXPECT_NE(machine::dos_create(&made), 0) << swap.directory;
        EXPECT_EQ(outside.read(folder + "NOTES.TXT"), "someone else's") << swap.directory;
        EXPECT_FALSE(outside.exists(folder + "NEW.TXT")) << swap.directory;
        ASSERT_EQ(machine::dos_set_directory("C:\\"), 0);
        fs::remove(c_.file("docs"));
        fs::rename(c_.file("docs.old"), c_.file("docs"));
    }
}

TEST_F(DirectoryTest, DeepAndVanishedDirectories) {
    std::string deep = "C:";
    for (int level = 0; level < 8; level++) {
        deep += "\\FOLDER" + std::to_string(level);
    }
    std::string host = deep.substr(3);
    std::replace(host.begin(), host.end(), '\\', '/');
    fs::create_directories(c_.file(host));
    EXPECT_EQ(machine::dos_set_directory(deep.c_str()), 0);  // 63 characters: DOS's most
    EXPECT_EQ(directory().size(), 63u);
    fs::create_directories(c_.file(host + "/X"));
    EXPECT_EQ(machine::dos_set_directory("X"), 0xFF) << "a path DOS cannot hold";
    ASSERT_EQ(machine::dos_set_directory("C:\\DOCS"), 0);
    fs::remove_all(c_.file("docs"));
    // A directory the host took away holds nothing, and nothing can be made
    // there: no service falls back on another folder.
    EXPECT_EQ(directory(), "DOCS");
    EXPECT_TRUE(listed().empty());
    machine::FileControlBlock made = control_block("NEW.TXT");
    EXPECT_NE(machine::dos_create(&made), 0);
    EXPECT_FALSE(c_.exists("NEW.TXT"));
    EXPECT_EQ(machine::dos_set_directory("C:\\"), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"TOP.TXT"}));
}

// Functions 39h and 3Ah: a folder made or removed by any path 3Bh takes,
// never outside the drive's folder, never over an entry of that name, and
// never one that holds anything or is a drive's current directory.
TEST_F(DirectoryTest, FoldersMadeAndRemovedInsideTheDrive) {
    struct Case {
        const char* service;  // "md" or "rd"
        const char* path;
        uint8_t result;
        const char* host;     // what then stands (md) or is gone (rd), under the drive's folder
    };
    const Case cases[] = {
        {"md", "C:\\DOCS\\NEW", 0, "docs/NEW"},
        {"md", "C:\\DOCS\\NEW", 0xFF, "docs/NEW"},     // the name is taken
        {"md", "C:\\DOCS\\NOTES.TXT", 0xFF, nullptr},   // by a file too
        {"md", "C:\\..\\OUT", 0xFF, nullptr},          // nothing above the drive's folder
        {"md", "C:\\NOSUCH\\NEW", 0xFF, nullptr},      // the parent must be there
        {"md", "C:\\N?W", 0xFF, nullptr},
        {"md", "C:\\CON", 0xFF, nullptr},               // a device's name
        {"md", "sub", 0, "SUB"},                        // in the current directory, upper case
        {"md", "C:\\DOCS\\NEW\\INNER.D", 0, "docs/NEW/INNER.D"},
        {"rd", "C:\\DOCS\\NEW", 0xFF, nullptr},         // not empty
        {"rd", "C:\\DOCS\\NEW\\INNER.D", 0, "docs/NEW/INNER.D"},
        {"rd", "C:\\DOCS\\NEW", 0, "docs/NEW"},
        {"rd", "C:\\DOCS\\NEW", 0xFF, nullptr},         // gone already
        {"rd", "C:\\TOP.TXT", 0xFF, nullptr},           // a file is no folder
        {"rd", "C:\\..", 0xFF, nullptr},
    };
    for (const Case& c : cases) {
        bool make = std::string(c.service) == "md";
        uint8_t result = make ? machine::dos_make_directory(c.path) : machine::dos_remove_directory(c.path);
        EXPECT_EQ(result, c.result) << c.service << " " << c.path;
        if (c.host != nullptr) {
            EXPECT_EQ(fs::is_directory(c_.file(c.host)), make) << c.service << " " << c.path;
        }
    }
    EXPECT_TRUE(c_.exists("top.txt"));
    EXPECT_EQ(machine::dos_set_directory("C:\\DOCS\\LETTERS"), 0);
    EXPECT_EQ(machine::dos_remove_directory("C:\\DOCS\\LETTERS"), 0xFF) << "the current directory stays";
    EXPECT_EQ(machine::dos_set_directory("C:\\"), 0);
    fs::remove(c_.file("docs/letters/dear.txt"));
    EXPECT_EQ(machine::dos_remove_directory("C:\\DOCS\\LETTERS"), 0);
    EXPECT_FALSE(fs::exists(c_.file("docs/letters")));
}

}  // namespace
}  // namespace units
