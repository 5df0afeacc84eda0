// The scratch files that kz deletes at the end of a run when they are flagged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"
#include "tests/programs/scratch_programs.h"

namespace {

std::vector<std::string> names_in(const harness::TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const char* const FILES[] = {"#$&0001.TM", "#$&AB", "#$&0001.TMP", "#$&00012", "LETTER.TXT"};

void quit_on(harness::Session& s, const harness::TempFolder& a) {
    for (const char* name : FILES) a.write(name, "x");
    s.map_drive('A', a.path());
    s.set_default_drive('A');
    s.start();
    s.keys("q");
    ASSERT_TRUE(s.ended());
}

// The pattern has room for 7 name characters and 2 of extension, "?"
// matching any character or a blank.
TEST(ScratchFiles, MatchingFilesGoWhenTheUserQuits) {
    harness::TempFolder a;
    harness::Session s(test_programs::kz_deleting_scratch_files());
    quit_on(s, a);
    EXPECT_EQ(names_in(a), (std::vector<std::string>{"#$&0001.TMP", "#$&00012", "LETTER.TXT"}));
}

TEST(ScratchFiles, StayWithoutTheFlag) {
    harness::TempFolder a;
    harness::Session s;
    quit_on(s, a);
    EXPECT_EQ(names_in(a).size(), 5u);
}

}  // namespace
