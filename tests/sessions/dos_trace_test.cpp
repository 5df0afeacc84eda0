// The trace of DOS calls across a session: what kz asked the machine, as
// the program's process wrote it, read by the test.
#include <gtest/gtest.h>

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
