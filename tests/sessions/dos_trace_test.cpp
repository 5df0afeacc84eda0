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
