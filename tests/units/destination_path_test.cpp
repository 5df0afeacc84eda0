// Typed destinations as places: drive, folder from the root and file name
// (or none), relative to the folder shown, to another drive's folder or to
// a root; never above a root, every name checked as a typed name is.
#include "kz/files/destination_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Drive C shows DOCS\LETTERS; drive B's folder is WORK. These folders exist.
const std::set<std::string> FOLDERS = {"C:DOCS", "C:DOCS\\LETTERS", "C:DOCS\\LETTERS\\OLD", "C:ARCHIVE",
                                       "B:WORK", "B:WORK\\SUB", "B:LETTERS"};

void drive_folder(char drive, char* folder) { std::strcpy(folder, drive == 'B' ? "WORK" : ""); }

bool folder_exists(char drive, const char* folder) {
    return FOLDERS.count(std::string(1, drive) + ":" + folder) != 0;
}

const kz::PathBase BASE = {'C', "DOCS\\LETTERS", drive_folder, folder_exists};

TEST(DestinationPath, PlacesOfTypedDestinations) {
    struct Case {
        const char* text;
        char drive;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"NEW.TXT", 'C', "DOCS\\LETTERS", "NEW.TXT"},
        {"new.txt", 'C', "DOCS\\LETTERS", "NEW.TXT"},          // upper case, as DOS spells it
        {"OLD", 'C', "DOCS\\LETTERS\\OLD", ""},                // an existing folder takes the file's own name
        {"OLD\\", 'C', "DOCS\\LETTERS\\OLD", ""},
        {"OLD\\A.TXT", 'C', "DOCS\\LETTERS\\OLD", "A.TXT"},
        {"NOSUCH", 'C', "DOCS\\LETTERS", "NOSUCH"},            // no such folder: a file's name
        {"NOSUCH\\", 'C', "DOCS\\LETTERS\\NOSUCH", ""},        // told a folder, found missing later
        {"..", 'C', "DOCS", ""},
        {"..\\..", 'C', "", ""},
        {"..\\X.TXT", 'C', "DOCS", "X.TXT"},
        {".", 'C', "DOCS\\LETTERS", ""},
        {"\\", 'C', "", ""},
        {"\\ARCHIVE", 'C', "ARCHIVE", ""},
        {"\\ARCHIVE\\Y.TXT", 'C', "ARCHIVE", "Y.TXT"},
        {"/archive/y.txt", 'C', "ARCHIVE", "Y.TXT"},
        {"C:", 'C', "DOCS\\LETTERS", ""},                       // the shown folder of the shown drive
        {"C:\\", 'C', "", ""},
        {"B:", 'B', "WORK", ""},                               // another drive's own folder
        {"b:sub", 'B', "WORK\\SUB", ""},
        {"B:\\LETTERS", 'B', "LETTERS", ""},
        {"B:\\LETTERS\\Z", 'B', "LETTERS", "Z"},
        {"B:..", 'B', "", ""},
        {"B:SUB\\..\\..\\ROOT.TXT", 'B', "", "ROOT.TXT"},
        {"OLD\\\\A.TXT", 'C', "DOCS\\LETTERS\\OLD", "A.TXT"},  // doubled separators are one
        {"LONGFILENAME.TEXT", 'C', "DOCS\\LETTERS", "LONGFILE.TEX"},  // cut as DOS cuts
    };
    for (const Case& c : cases) {
        kz::DestinationPath place{};
        kz::PathResult result = kz::parse_destination(c.text, BASE, &place);
        EXPECT_EQ(result.fault, kz::PathFault::NONE) << c.text;
        EXPECT_EQ(place.drive, c.drive) << c.text;
        EXPECT_STREQ(place.folder, c.folder) << c.text;
        EXPECT_STREQ(place.name, c.name) << c.text;
    }
}

TEST(DestinationPath, RefusedDestinations) {
    struct Case {
        const char* text;
        kz::PathFault fault;
        runtime::NameFault name_fault;
        const char* refused;
    };
    const Case cases[] = {
        {"", kz::PathFault::BAD_NAME, runtime::NameFault::EMPTY_NAME, ""},
        {"..\\..\\..", kz::PathFault::OUTSIDE, runtime::NameFault::NONE, ".."},
        {"\\..", kz::PathFault::OUTSIDE, runtime::NameFault::NONE, ".."},
        {"B:..\\..", kz::PathFault::OUTSIDE, runtime::NameFault::NONE, ".."},
        {"A?B", kz::PathFault::BAD_NAME, runtime::NameFault::WILDCARD, "A?B"},
        {"OLD\\*.TXT", kz::PathFault::BAD_NAME, runtime::NameFault::BAD_CHARACTER, "*.TXT"},
        {"A+B\\X.TXT", kz::PathFault::BAD_NAME, runtime::NameFault::BAD_CHARACTER, "A+B"},
        {"OLD\\.TXT", kz::PathFault::BAD_NAME, runtime::NameFault::EMPTY_NAME, ".TXT"},
        {"1:X", kz::PathFault::BAD_NAME, runtime::NameFault::BAD_DRIVE, "1:"},
        {"OLD\\A:B", kz::PathFault::BAD_NAME, runtime::NameFault::BAD_CHARACTER, "A:B"},
    };
    for (const Case& c : cases) {
        kz::DestinationPath place{};
        kz::PathResult result = kz::parse_destination(c.text, BASE, &place);
        EXPECT_EQ(result.fault, c.fault) << c.text;
        EXPECT_EQ(result.name_fault, c.name_fault) << c.text;
        EXPECT_STREQ(result.refused, c.refused) << c.text;
    }
}

// A folder path that DOS could not hold is refused rather than cut.
TEST(DestinationPath, FolderPathsStayWithinDosLength) {
    std::string deep;
    for (int i = 0; i < 7; i++) deep += "FOLDER" + std::to_string(i) + "\\";
    kz::DestinationPath place{};
    EXPECT_EQ(kz::parse_destination(("\\" + deep + "X.TXT").c_str(), BASE, &place).fault, kz::PathFault::NONE);
    EXPECT_EQ(std::string(place.folder) + "\\", deep);
    EXPECT_EQ(kz::parse_destination(("\\" + deep + deep + "X.TXT").c_str(), BASE, &place).fault,
              kz::PathFault::TOO_LONG);
}

TEST(DestinationPath, TextForMessages) {
    kz::DestinationPath place{'B', "WORK\\SUB", ""};
    char text[40];
    kz::destination_text(place, "REPORT.TXT", text, sizeof text);
    EXPECT_STREQ(text, "B:\\WORK\\SUB\\REPORT.TXT");
    std::strcpy(place.name, "NEW.TXT");
    place.folder[0] = '\0';
    kz::destination_text(place, "REPORT.TXT", text, sizeof text);
    EXPECT_STREQ(text, "B:\\NEW.TXT");
    kz::destination_text(place, "REPORT.TXT", text, 5);
    EXPECT_STREQ(text, "B:\\N");
}

}  // namespace
