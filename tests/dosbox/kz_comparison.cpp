#include "tests/dosbox/kz_comparison.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include <sys/stat.h>

#include "machine/files.h"
#include "tests/dosbox/dosbox_pc.h"
#include "tests/harness/temp_folder.h"

namespace dosbox {

namespace {

constexpr int FOLDER_DAY = 15;

// Both PCs list the host's modification times: every file and folder gets
// the same one, in local time, with an even second as DOS keeps them. The
// folders are stamped after their files, which change a folder's time.
void write_files(const harness::TempFolder& folder, const KzCase& run) {
    time_t when = harness::local_time(1994, 6, FOLDER_DAY, 10, 20, 30);
    for (const std::string& path : run.folders) std::filesystem::create_directories(folder.file(path));
    for (const auto& [name, bytes] : run.files) {
        folder.write(name, bytes);
        folder.stamp(name, when);
    }
    for (const std::string& path : run.folders) folder.stamp(path, when);
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// A folder's files, those in its folders too, by upper-case path; with
// their modification times when with_times is set, else with time 0.
std::map<std::string, DiskFile> files_of(const harness::TempFolder& folder, bool with_times) {
    std::map<std::string, DiskFile> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (!entry.is_regular_file()) continue;
        std::string name = std::filesystem::relative(entry.path(), folder.path()).string();
        struct stat info {};
        stat(entry.path().c_str(), &info);
        files[upper(name)] = {folder.read(name), with_times ? info.st_mtime : 0};
    }
    return files;
}

// The folders below the folder, by upper-case path ("DOCS/LETTERS").
std::set<std::string> folders_of(const harness::TempFolder& folder) {
    std::set<std::string> folders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_directory()) folders.insert(upper(std::filesystem::relative(entry.path(), folder.path()).string()));
    }
    return folders;
}

// The case's folders and files on a copy of its image (emptied first if
// asked), and the image's files and folders, with their dates and times, in
// the emulated PC's folder.
std::unique_ptr<FatImage> prepare_image(const KzCase& run, const harness::TempFolder& emulated_c) {
    if (run.image.empty()) return nullptr;
    auto disk = std::make_unique<FatImage>(run.image);
    if (run.empty_image) disk->clear();
    disk->make_folders(run.folders);
    time_t when = harness::local_time(1994, 6, FOLDER_DAY, 10, 20, 30);
    for (const auto& [name, bytes] : run.files) disk->write(name, bytes, when);
    for (const auto& [path, bits] : run.attributes) {
        if (bits & machine::ATTRIBUTE_HIDDEN) disk->set_attributes(path, "+h");
        if (bits & machine::ATTRIBUTE_SYSTEM) disk->set_attributes(path, "+s");
        if (bits & machine::ATTRIBUTE_READ_ONLY) disk->set_attributes(path, "+r");
    }
    std::map<std::string, time_t> folders = disk->folders();
    for (const auto& [path, modified] : folders) std::filesystem::create_directories(emulated_c.file(path));
    for (const auto& [name, file] : disk->files()) {
        emulated_c.write(name, file.bytes);
        emulated_c.stamp(name, file.modified);
    }
    for (const auto& [path, modified] : folders) emulated_c.stamp(path, modified);
    // The emulated PC tells a read-only file by the user's rights on it.
    for (const auto& [path, bits] : run.attributes) {
        if (bits & machine::ATTRIBUTE_READ_ONLY) {
            std::filesystem::permissions(emulated_c.file(path), std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::group_read |
                                                                    std::filesystem::perms::others_read);
        }
    }
    return disk;
}

// The name a list row shows ("NEW.TXT"), from its name and extension columns.
std::string listed_name(const ScreenDump& screen, int row) {
    std::string text = row_of(screen, row) + std::string(80, ' ');
    auto trimmed = [](std::string field) { return field.substr(0, field.find_last_not_of(' ') + 1); };
    return trimmed(text.substr(5, 8)) + "." + trimmed(text.substr(14, 3));
}

// The list window's date and time columns, blanked: on every row, or only
// on the rows of the files named in only.
ScreenDump without_listed_times(ScreenDump screen, const std::set<std::string>* only = nullptr) {
    constexpr int FIRST_LIST_ROW = 3, FIRST_COLUMN = 35, LAST_COLUMN = 54;
    for (int row = FIRST_LIST_ROW; row <= rows_of(screen) - 2; row++) {
        if (only != nullptr && only->count(listed_name(screen, row)) == 0) continue;
        for (int column = FIRST_COLUMN; column <= LAST_COLUMN; column++) screen.page[(row * 80 + column) * 2] = ' ';
    }
    return screen;
}

// The files that the run created or changed; a new name with the bytes of
// a name that is gone is a rename, not a write.
std::set<std::string> written_files(const std::map<std::string, DiskFile>& before,
                                    const std::map<std::string, DiskFile>& after) {
    std::set<std::string> gone_bytes;
    for (const auto& [name, file] : before) {
        if (after.count(name) == 0) gone_bytes.insert(file.bytes);
    }
    std::set<std::string> written;
    for (const auto& [name, file] : after) {
        auto old = before.find(name);
        bool renamed = old == before.end() && gone_bytes.count(file.bytes) != 0;
        if (!renamed && (old == before.end() || old->second.bytes != file.bytes)) written.insert(name);
    }
    return written;
}

// The names the list shows of the files written, whatever folder they are in.
std::set<std::string> listed_names(const std::set<std::string>& paths) {
    std::set<std::string> names;
    for (const std::string& path : paths) names.insert(std::filesystem::path(path).filename().string());
    return names;
}

struct DosboxSide {
    std::vector<ScreenDump> marks;
    std::optional<Snapshot> before, after;
    int exit_status = 0;
    std::string console;
    std::string directory;                  // what CD showed of drive C afterwards
    std::map<std::string, DiskFile> files;  // drive C's afterwards
};

DosboxSide run_under_dosbox(const KzCase& run, const FatImage* disk) {
    DosboxPc dos;
    if (disk) {
        dos.mount_c_image(disk->path(), disk->mount_options());
    } else {
        write_files(dos.c(), run);
    }
    if (!run.directory.empty()) dos.command("CD \\" + run.directory);
    dos.d().write("KEYS.KEY", run.keys.file_bytes());
    if (!run.changed.empty()) {
        dos.d().write("CHANGE.NAM", "C:\\" + run.changed);
        dos.d().write("CHANGE.DAT", run.changed_bytes);
    }
    if (run.rows != 25) dos.command("D:\\ROWS.COM " + std::to_string(run.rows) + " >D:\\ROWS.TXT");
    dos.command("D:\\SNAPSHOT.COM D:\\BEFORE.SNP");
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    std::string program = run.program_on_c ? "C:\\KZ.EXE" : "D:\\KZ.EXE";
    dos.command(program + run.tail + (run.console_to_file ? ">D:\\CONSOLE.TXT" : ""));
    dos.record_exit_status("STATUS");
    dos.command("CD > D:\\CWD.TXT");
    dos.command("D:\\SNAPSHOT.COM D:\\AFTER.SNP");
    if (run.rows != 25) dos.command("D:\\ROWS.COM 25 >NUL");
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
    side.exit_status = dos.recorded_status("STATUS");
    side.console = dos.d().read("CONSOLE.TXT");
    side.directory = dos.d().read("CWD.TXT");
    if (run.rows != 25) {
        EXPECT_EQ(dos.d().read("ROWS.TXT"), "ROWS: " + std::to_string(run.rows) + "\r\n") << "ROWS under DOSBox";
    }
    side.files = disk ? disk->files() : files_of(dos.c(), false);
    if (disk && dosfstools_available()) {
        EXPECT_EQ(disk->file_system_faults(), "") << "fsck.vfat -n after kz under DOSBox";
    }
    return side;
}

}  // namespace

KzOutcome compare_kz(const KzCase& run) {
    harness::TempFolder c;
    std::unique_ptr<FatImage> disk = prepare_image(run, c);
    if (!disk) write_files(c, run);
    std::map<std::string, DiskFile> emulated_before = files_of(c, true);
    std::set<std::string> folders_before = folders_of(c);
    harness::Session emulated;
    emulated.pc().set_screen_rows(run.rows);
    emulated.map_drive('C', c.path());
    emulated.set_default_drive('C');
    for (const auto& [path, bits] : run.attributes) emulated.pc().mark_attributes('C', path, bits);
    if (!run.directory.empty() && !emulated.pc().set_current_directory('C', run.directory)) {
        ADD_FAILURE() << "drive C has no folder " << run.directory;
    }
    std::vector<ScreenDump> marks = play_on_emulated_pc(emulated, run.tail, run.keys,
                                                        [&] { c.write(run.changed, run.changed_bytes); });

    // A script that leaves kz waiting would only make DOSBox wait too.
    if (!emulated.ended()) {
        ADD_FAILURE() << "the key script does not end kz on the emulated PC";
        return {};
    }
    DosboxSide dos = run_under_dosbox(run, disk.get());
    std::map<std::string, DiskFile> emulated_files = files_of(c, disk != nullptr);
    // DOSBox's FAT driver, unlike DOS, does not take a written file's date
    // and time from the control block: a file created gets 0 (00-00-80
    // 00:00:00), one replaced keeps what its entry had. Every other file's
    // date and time are compared.
    std::set<std::string> written = written_files(emulated_before, emulated_files);
    // Nor does it give a folder it makes a date and time.
    std::set<std::string> written_names = listed_names(written);
    std::set<std::string> folders_after = folders_of(c);
    for (const std::string& folder : folders_after) {
        if (folders_before.count(folder) != 0) continue;
        std::string name = std::filesystem::path(folder).filename().string();
        written_names.insert(name.find('.') == std::string::npos ? name + "." : name);
    }
    if (disk) {
        std::set<std::string> image_folders;
        for (const auto& [path, modified] : disk->folders()) image_folders.insert(upper(path));
        EXPECT_EQ(image_folders, folders_after) << "the folders of drive C afterwards: DOSBox and emulated PC";
    }
    auto comparable = [&](const ScreenDump& screen) {
        if (disk) return without_listed_times(screen, &written_names);
        return run.written_times_differ ? without_listed_times(screen) : screen;
    };

    EXPECT_EQ(emulated.exit_status(), run.exit_status);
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
    outcome.directory_after = dos.directory;
    std::string emulated_directory = "C:\\" + emulated.pc().current_directory('C');
    EXPECT_EQ(dos.directory, emulated_directory + "\r\n") << "drive C's current directory after the run";
    outcome.marks = dos.marks;
    EXPECT_EQ(dos.exit_status, run.exit_status) << "kz's exit status under DOSBox";
    if (run.console_to_file) {
        EXPECT_EQ(dos.console, emulated.console());
    } else {
        ScreenDump a = comparable(outcome.after.screen), b = comparable(screen_of(emulated));
        EXPECT_TRUE(a == b) << "after kz ended:\n" << describe_difference(a, b);
    }
    EXPECT_EQ(dos.files.size(), emulated_files.size()) << "drive C's files after the run";
    for (const auto& [name, file] : emulated_files) {
        auto under_dosbox = dos.files.find(name);
        if (under_dosbox == dos.files.end()) {
            ADD_FAILURE() << name << " is missing under DOSBox";
            continue;
        }
        EXPECT_TRUE(under_dosbox->second.bytes == file.bytes) << name << "'s bytes differ";
        if (written.count(name) == 0) {
            EXPECT_EQ(under_dosbox->second.modified, file.modified) << name << "'s date and time differ";
        }
    }
    return outcome;
}

std::vector<ScreenDump> kz_marks_on(const FatImage& disk, const KeyScript& keys) {
    DosboxPc dos;
    dos.mount_c_image(disk.path());
    dos.d().write("KEYS.KEY", keys.file_bytes());
    dos.command("D:\\KEYFEED.COM D:\\KEYS.KEY");
    dos.command("D:\\KZ.EXE");
    EXPECT_TRUE(dos.run()) << "kz waited for more keys than the script has";
    return marks_in(dos.d());
}

}  // namespace dosbox
