// The ground the key fuzzer stands on, as sessions: its drives as kz lists
// them, and the way out that ends its runs, from every screen it may leave
// kz in.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/monkey_drives.h"
#include "tests/harness/monkey_keys.h"
#include "tests/harness/session.h"

namespace {

class Monkey : public ::testing::Test {
protected:
    void start(const harness::MonkeyOptions& options = {}) {
        drives.attach(s.pc(), options);
        s.start(options.tail);
    }

    harness::MonkeyDrives drives{KZ_DATA_DIR};
    harness::Session s;
};

TEST_F(Monkey, DrivesHoldNamesOfEveryKind) {
    start();
    std::string listing;
    for (int r = 3; r <= 23; r++) listing += s.row(r) + "\n";
    s.key(harness::Key::F2);
    for (int r = 3; r <= 23; r++) listing += s.row(r) + "\n";
    for (const char* name : {"ADDRESS  TXT", "AUX", "EOF      TXT", "LOCKED   TXT", "LOWER    TXT", "TWIN     TXT"}) {
        EXPECT_NE(listing.find(name), std::string::npos) << name << " in\n" << listing;
    }
    EXPECT_NE(listing.find('\x81'), std::string::npos) << "the name from 80h on";
    EXPECT_NE(listing.find('~'), std::string::npos) << "generated names";
}

// The way out ends kz through its ordinary quit from every screen a run may
// leave it in; typed one at a time or typed ahead.
TEST_F(Monkey, WayOutEndsKzFromEveryScreen) {
    const char* screens[] = {
        "",                       // the list
        "V",                      // the viewer
        "FLONG.TXT<Enter>V<F3>",  // the viewer, a block marked
        "VM",                     // its Modify line
        "VP",                     // its put prompt
        "VS",                     // its search prompt
        "H",                      // the help screen
        "C",                      // the copy prompt
        "CLETTER.TXT",            // the copy prompt, a name typed
        "D",                      // the delete question
        "X",                      // a message
        "RB<Enter>",              // a second table
        "RB<Enter>RD<Enter>V",    // the viewer on a third
        "FADDRESS.TXT<Enter>CLETTER.TXT<Enter>",  // the destination question
    };
    for (int burst : {1, harness::MONKEY_BURST_KEYS}) {
        for (const char* keys : screens) {
            SCOPED_TRACE(std::string(keys) + " typed " + std::to_string(burst) + " at a time");
            harness::MonkeyDrives fresh(KZ_DATA_DIR);
            harness::Session run;
            harness::MonkeyOptions options;
            options.burst = burst;
            fresh.attach(run.pc(), options);
            run.start();
            harness::MonkeyRun played;
            ASSERT_TRUE(harness::parse_key_notation(keys, &played.keys));
            run.play(harness::key_notation(harness::monkey_keys_played(played)), burst);
            ASSERT_TRUE(run.ended()) << run.row(0) << "\n" << run.row(24);
            EXPECT_EQ(run.exit_status(), 0);
            EXPECT_EQ(run.cursor_shape(), 0x0607);
            EXPECT_EQ(run.default_drive_letter(), 'C');
        }
    }
}

}  // namespace

namespace {

// M of the first folder to another drive, the fuzzer's first find of the
// group commands: the copy's buffer leaves room for the group's frames
// above it, so the move runs to its end instead of stopping kz.
TEST_F(Monkey, AGroupMoveRunsWithTheStackItNeeds) {
    for (int burst : {1, harness::MONKEY_BURST_KEYS}) {
        harness::MonkeyDrives fresh(KZ_DATA_DIR);
        harness::Session run;
        fresh.attach(run.pc(), {});
        run.start("");
        run.play("mB:<Enter>y<F5><Esc><Esc><F5>Y<Esc>", burst);
        EXPECT_EQ(run.console(), "") << burst;
    }
}

}  // namespace
