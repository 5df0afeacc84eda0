// One run of DOSBox, headless: drive C holds the files the program works on,
// drive D (the lab) holds our DOS programs and tools, their inputs and what
// they write. The run is a batch of commands that starts with C: current
// and a cleared screen, and ends DOSBox when it is done.
//
//     DosboxPc dos;
//     dos.c().write("LETTER.TXT", "Dear Sir,\r\n");
//     dos.command("D:\\KZ.EXE B: > D:\\CONSOLE.TXT");
//     ASSERT_TRUE(dos.run());
//     EXPECT_EQ(dos.d().read("CONSOLE.TXT"), "...");
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/harness/temp_folder.h"

namespace dosbox {

// Where make dos put KZ.EXE, QUILLIX.COM and the tools.
std::string programs_folder();
// True when the dosbox program can be started.
bool available();

class DosboxPc {
public:
    // Copies the programs of programs_folder() into the lab.
    DosboxPc();

    const harness::TempFolder& c() const { return c_; }
    const harness::TempFolder& d() const { return d_; }

    // Drive C becomes the FAT image at path, mounted with imgmount and its
    // options (a 1.44 MB diskette's "-t floppy", or a hard disk's type and
    // geometry), in place of the folder c().
    void mount_c_image(const std::string& path, const std::string& options = "-t floppy") {
        c_image_ = path;
        c_image_options_ = options;
    }
    // No XMS driver: kz has conventional memory alone.
    void without_extended_memory() { extended_memory_ = false; }
    // A line of the batch, run after the ones before.
    void command(const std::string& line) { commands_.push_back(line); }
    // Records whether the last program ended with a nonzero exit status, in
    // D:\name (empty file: status 0).
    void record_status(const std::string& name);
    // Records the last program's exit status, 0 to MAX_RECORDED_STATUS, in
    // files D:\STEM1 and on, for recorded_status to read after the run.
    void record_exit_status(const std::string& stem);
    int recorded_status(const std::string& stem) const;
    static constexpr int MAX_RECORDED_STATUS = 3;

    // Runs DOSBox until the batch has run; false when it had to be stopped
    // after the time-out (a program waiting for keys that never come): a
    // guard against a hang, far beyond what a loaded machine takes (a test
    // run puts several DOSBoxes on each core; 5,000 files deleted as a group
    // then take minutes).
    static constexpr int RUN_GUARD_SECONDS = 600;
    bool run(int timeout_seconds = RUN_GUARD_SECONDS);

private:
    std::string configuration() const;

    harness::TempFolder c_;
    harness::TempFolder d_;
    harness::TempFolder home_;
    std::string c_image_;
    std::string c_image_options_;
    std::vector<std::string> commands_;
    bool extended_memory_ = true;
};

// The fixture of a DOSBox scenario: skipped where dosbox is not installed.
class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        if (!available()) GTEST_SKIP() << "dosbox is not installed (make deps, as root)";
    }
};

}  // namespace dosbox
