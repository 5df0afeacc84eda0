#include "tests/dosbox/kz_comparison.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>

#include "tests/dosbox/dosbox_pc.h"
#include "tests/harness/temp_folder.h"

namespace dosbox {

namespace {

// Both PCs list the host's modification times: every file gets the same one,
// in local time, with an even second as DOS keeps them.
void write_files(const harness::TempFolder& folder, const std::map<std::string, std::string>& files) {
    time_t when = harness::local_time(1994, 6, 15, 10, 20, 30);
    for (const auto& [name, bytes] : files) {
        folder.write(name, bytes);
        folder.stamp(name, when);
    }
}

std::map<std::string, std::string> files_of(const harness::TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        std::string name = entry.path().filename().string();
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        files[upper] = folder.read(name);
    }
    return files;
}

std::string dump_name(size_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "SCREEN%02zu.DMP", n);
    return name;
}

// The list window's date and time columns, blanked.
ScreenDump without_listed_times(ScreenDump screen) {
    constexpr int FIRST_LIST_ROW = 3, LAST_LIST_ROW = 23, FIRST_COLUMN = 35, LAST_COLUMN = 54;
    for (int row = FIRST_LIST_ROW; row <= LAST_LIST_ROW; row++) {
        for (int column = FIRST_COLUMN; column <= LAST_COLUMN; column++) screen.page[(row * 80 + column) * 2] = ' ';
    }
    return screen;
}

struct DosboxSide {
    std::vector<ScreenDump> marks;
    std::optional<Snapshot> before, after;
    bool nonzero_status = false;
    std::string console;
};

DosboxSide run_under_dosbox(const KzCase& run, std::map<std::string, std::string>* files) {
    DosboxPc dos;
    write_files(dos.c(), run.files);
    dos.d().write("KEYS.KEY", run.keys.file_bytes());
    dos.command("D:\\SNAPSHOT.COM D:\\BEFORE.SNP");
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE" + run.tail + (run.console_to_file ? ">D:\\CONSOLE.TXT" : ""));
    dos.record_status("STATUS.TXT");
    dos.command("D:\\SNAPSHOT.COM D:\\AFTER.SNP");
    DosboxSide side;
    if (!dos.run()) {
        ADD_FAILURE() << "DOSBox did not finish: kz still waits for a key, under DOSBox though not on the "
                         "emulated PC, or when the script has ended; the marks it reached are compared";
    }
    for (size_t n = 1; dos.d().exists(dump_name(n)); n++) {
        side.marks.push_back(parse_screen_dump(dos.d().read(dump_name(n))).value_or(ScreenDump{}));
    }
    side.before = parse_snapshot(dos.d().read("BEFORE.SNP"));
    side.after = parse_snapshot(dos.d().read("AFTER.SNP"));
    side.nonzero_status = !dos.d().read("STATUS.TXT").empty();
    side.console = dos.d().read("CONSOLE.TXT");
    *files = files_of(dos.c());
    return side;
}

}  // namespace

KzOutcome compare_kz(const KzCase& run) {
    harness::TempFolder c;
    write_files(c, run.files);
    harness::Session emulated;
    emulated.map_drive('C', c.path());
    emulated.set_default_drive('C');
    std::vector<ScreenDump> marks = play_on_emulated_pc(emulated, run.tail, run.keys);

    // A script that leaves kz waiting would only make DOSBox wait too.
    if (!emulated.ended()) {
        ADD_FAILURE() << "the key script does not end kz on the emulated PC";
        return {};
    }
    std::map<std::string, std::string> dos_files;
    DosboxSide dos = run_under_dosbox(run, &dos_files);
    auto comparable = [&run](const ScreenDump& screen) {
        return run.written_times_differ ? without_listed_times(screen) : screen;
    };

    EXPECT_EQ(emulated.exit_status(), 0);
    EXPECT_EQ(dos.marks.size(), marks.size()) << "marks reached: DOSBox and emulated PC";
    for (size_t i = 0; i < std::min(dos.marks.size(), marks.size()); i++) {
        ScreenDump a = comparable(dos.marks[i]), b = comparable(marks[i]);
        EXPECT_TRUE(a == b) << "at mark " << i + 1 << ":\n" << describe_difference(a, b);
    }
    KzOutcome outcome;
    if (!dos.after || !dos.before) {
        ADD_FAILURE() << "SNAPSHOT wrote nothing under DOSBox";
        return outcome;
    }
    outcome.before = *dos.before;
    outcome.after = *dos.after;
    outcome.console = dos.console;
    EXPECT_FALSE(dos.nonzero_status) << "kz ended with a nonzero exit status under DOSBox";
    if (run.console_to_file) {
        EXPECT_EQ(dos.console, emulated.console());
    } else {
        ScreenDump a = comparable(outcome.after.screen), b = comparable(screen_of(emulated));
        EXPECT_TRUE(a == b) << "after kz ended:\n" << describe_difference(a, b);
    }
    EXPECT_EQ(dos_files, files_of(c)) << "drive C's files after the run";
    return outcome;
}

}  // namespace dosbox
