// The trace of DOS calls across a session: what kz asked the machine, as
// the program's process wrote it, read by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Session;

namespace {

// The calls of one service (the line's second field).
std::vector<std::string> calls_of(const std::vector<std::string>& lines, const std::string& service) {
    std::vector<std::string> calls;
    for (const std::string& line : lines) {
        if (line.compare(line.find(' ') + 1, service.size() + 1, service + " ") == 0) calls.push_back(line);
    }
    return calls;
}

// kz lists a folder of three files with one search first and a search next
// for each file after the first and one more that finds none, in name
// order, and ends with its terminate: the folder is read once.
TEST(DosTraceSession, CountsTheCallsOfAListing) {
    harness::TempFolder c;
    for (const char* name : {"B.TXT", "A.TXT", "C.TXT"}) c.write(name, "text");
    Session s;
    s.map_drive('C', c.path());
    s.trace_dos_calls();
    s.start();
    s.keys("q");
    ASSERT_TRUE(s.ended());
    std::vector<std::string> lines = s.dos_calls();
    const std::string search = " ????????.??? attribute=10h -> ";
    const std::vector<std::string> first = {"21h/11h search_first" + search + "00h A.TXT attribute=20h"};
    const std::vector<std::string> next = {
        "21h/12h search_next" + search + "00h B.TXT attribute=20h",
        "21h/12h search_next" + search + "00h C.TXT attribute=20h",
        "21h/12h search_next" + search + "FFh",
    };
    EXPECT_EQ(calls_of(lines, "search_first"), first);
    EXPECT_EQ(calls_of(lines, "search_next"), next);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "21h/4Ch terminate status=00h -> ended terminated");
}

}  // namespace

namespace {

// The calls of a session that lists the folder and then types keys, up to
// its end.
std::vector<std::string> session_calls(const harness::TempFolder& c, std::string_view keys) {
    Session s;
    s.map_drive('C', c.path());
    s.trace_dos_calls();
    s.start();
    s.keys(keys);
    EXPECT_TRUE(s.ended());
    return s.dos_calls();
}

void fill_folder(harness::TempFolder& c, int files) {
    for (int i = 0; i < files; i++) c.write("F" + std::to_string(1000 + i) + ".TXT", "text");
}

}  // namespace

// Each entry of a folder costs its listing one search next and nothing
// more: no call of DOS is made per entry (an attribute asked, a file
// opened), however the folder grows.
TEST(DosTraceSession, AListingMakesOneCallAnEntry) {
    harness::TempFolder small, large;
    fill_folder(small, 1);
    fill_folder(large, 60);
    size_t one = session_calls(small, "q").size();
    size_t sixty = session_calls(large, "q").size();
    EXPECT_EQ(sixty - one, 59u);
}

// A copy moves its bytes in blocks of thousands: a file of 120 KB takes
// only a few calls more than a file of a few bytes, where a copy in small
// records would take thousands.
TEST(DosTraceSession, ACopyMovesItsBytesInLargeBlocks) {
    constexpr size_t LARGE_BYTES = 120 * 1024;
    constexpr size_t MOST_EXTRA_CALLS = 2 * (LARGE_BYTES / 8192);
    harness::TempFolder small, large;
    small.write("A.TXT", "text");
    large.write("A.TXT", std::string(LARGE_BYTES, 'x'));
    std::vector<std::string> few = session_calls(small, "cB.TXT\rq");
    std::vector<std::string> many = session_calls(large, "cB.TXT\rq");
    ASSERT_TRUE(large.exists("B.TXT"));
    EXPECT_EQ(large.read("B.TXT").size(), LARGE_BYTES);
    EXPECT_LE(many.size(), few.size() + MOST_EXTRA_CALLS);
    EXPECT_EQ(calls_of(many, "open").size(), calls_of(few, "open").size());
}

namespace {

// The calls that look a file's name up in its folder (DOS searches the
// folder through for each, on a FAT disk entry by entry): a search for
// the name, an open, a create, a delete.
int lookups_of(const std::vector<std::string>& lines, const std::string& file) {
    int count = 0;
    for (const std::string& line : lines) {
        size_t service = line.find(' ') + 1;
        bool looks = line.compare(service, 13, "search_first ") == 0 || line.compare(service, 5, "open ") == 0 ||
                     line.compare(service, 7, "create ") == 0 || line.compare(service, 7, "delete ") == 0;
        if (looks && line.compare(line.find(' ', service) + 1, file.size() + 1, file + " ") == 0) count++;
    }
    return count;
}

}  // namespace

// How many times a copy and a delete look each file's name up: a delete
// once to check that the file is still the one listed and once to delete it
// (a group's first walk checks each before anything is deleted); a copy
// opens the source once and reads it through that open, and on the
// destination's side searches for the name, creates it and checks its size
// after the write. Only in a root may a volume label share a name that the
// first search did not find, and only there is it searched for. An
// existing destination's question makes the source looked at again after.
TEST(DosTraceSession, NameLookupsPerFile) {
    struct Case {
        const char* keys;
        int files;        // of the three, those acted on
        int source;       // lookups of each on drive C
        int destination;  // on drive D
        bool existing;    // the destination holds the files already
    } cases[] = {
        {"dy", 1, 2, 0, false},
        {"*dy", 3, 3, 0, false},
        {"cD:\r", 1, 1, 4, false},
        {"cD:SUB\r", 1, 1, 3, false},
        {"*cD:\ry", 3, 2, 4, false},
        {"*cD:SUB\ry", 3, 2, 3, false},
        {"cD:SUB\rr", 1, 2, 3, true},
    };
    for (const Case& k : cases) {
        harness::TempFolder c, d;
        fill_folder(c, 3);
        std::filesystem::create_directory(d.file("SUB"));
        if (k.existing) d.write("SUB/F1000.TXT", "old");
        Session s;
        s.map_drive('C', c.path());
        s.map_drive('D', d.path());
        s.trace_dos_calls();
        s.start();
        s.keys(k.keys);
        s.keys("q");
        ASSERT_TRUE(s.ended()) << k.keys;
        std::vector<std::string> lines = s.dos_calls();
        for (int i = 0; i < k.files; i++) {
            const std::string name = "F" + std::to_string(1000 + i) + ".TXT";
            EXPECT_EQ(lookups_of(lines, "C:" + name), k.source) << k.keys << " " << name;
            EXPECT_EQ(lookups_of(lines, "D:" + name), k.destination) << k.keys << " " << name;
        }
        std::string keys = k.keys;
        if (k.destination != 0) {
            EXPECT_EQ(d.read(keys.find("SUB") != keys.npos ? "SUB/F1000.TXT" : "F1000.TXT"), "text") << keys;
        }
    }
}

// A copy of a folder searches the folder once for its files: each file
// costs the same calls however many the folder holds (its search next in
// each walk, its copy), where a walk that searched the folder again for
// each file would cost a search next for every file before it. The copy
// is checked whole, so that the count is of a copy that was made.
TEST(DosTraceSession, AFolderCopyMakesTheSameCallsForEachFile) {
    auto copy_calls = [](int files) {
        harness::TempFolder c, d;
        std::filesystem::create_directory(c.file("SUB"));
        for (int i = 0; i < files; i++) c.write("SUB/F" + std::to_string(1000 + i) + ".TXT", "text");
        Session s;
        s.map_drive('C', c.path());
        s.map_drive('D', d.path());
        s.trace_dos_calls();
        s.start();
        s.keys("cD:\ry");
        s.keys("q");
        EXPECT_TRUE(s.ended()) << files;
        for (int i = 0; i < files; i++) {
            EXPECT_EQ(d.read("SUB/F" + std::to_string(1000 + i) + ".TXT"), "text") << files << " " << i;
        }
        return s.dos_calls();
    };
    std::vector<std::string> ten = copy_calls(10), twenty = copy_calls(20), forty = copy_calls(40);
    size_t per_ten = twenty.size() - ten.size();
    EXPECT_EQ(forty.size() - twenty.size(), 2 * per_ten);
    EXPECT_EQ(calls_of(forty, "search_next").size() - calls_of(twenty, "search_next").size(),
              2 * (calls_of(twenty, "search_next").size() - calls_of(ten, "search_next").size()));
    EXPECT_LE(per_ten, 10 * 40u) << "calls for ten more files";
}
