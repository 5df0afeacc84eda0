// Files through control blocks: open, create, close, delete, rename and the
// random block transfers, on real host files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "machine/emulated/file_services.h"
#include "tests/units/drive_fixture.h"

namespace units {
namespace {

uint8_t rename_to(const std::string& old_name, const std::string& new_name) {
    machine::FileControlBlock block = control_block(old_name);
    machine::FileControlBlock target = control_block(new_name);
    std::memcpy(reinterpret_cast<uint8_t*>(&block) + 16, &target, 16);
    return machine::dos_rename(&block);
}

uint8_t delete_named(const std::string& name) {
    machine::FileControlBlock block = control_block(name);
    return machine::dos_delete(&block);
}

std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DriveTest, OpenFillsTheBlock) {
    c_.write("letter.txt", "Dear Sir,\r\n");
    set_host_mtime(c_.file("letter.txt"), local_time(2026, 3, 1, 12, 0, 1));
    machine::FileControlBlock block = control_block("LETTER.TXT");
    block.current_block = 7;
    ASSERT_EQ(machine::dos_open(&block), 0);
    EXPECT_EQ(block.drive, 3);
    EXPECT_EQ(block.file_size, 11u);
    EXPECT_EQ(block.record_size, 128);
    EXPECT_EQ(block.current_block, 0);
    EXPECT_EQ(block.date, 46 << 9 | 3 << 5 | 1);
    EXPECT_EQ(block.time, 12 << 11);
    EXPECT_EQ(machine::dos_close(&block), 0);
    EXPECT_EQ(c_.read("letter.txt"), "Dear Sir,\r\n");

    machine::FileControlBlock missing = control_block("NOTHERE.TXT");
    EXPECT_EQ(machine::dos_open(&missing), 0xFF);
}

TEST_F(DriveTest, HostTimesPackAsDosTimes) {
    struct Case {
        time_t host;
        uint16_t date, time;
    } cases[] = {
        {local_time(1987, 12, 24, 13, 45, 58), 7 << 9 | 12 << 5 | 24, 13 << 11 | 45 << 5 | 29},
        {local_time(1980, 1, 1, 0, 0, 0), 1 << 5 | 1, 0},
        {local_time(1975, 6, 1, 8, 0, 0), 1 << 5 | 1, 0},
        {local_time(2107, 12, 31, 23, 59, 59), 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
        {local_time(2150, 1, 1, 0, 0, 0), 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
    };
    c_.write("STAMPED", "x");
    for (const Case& c : cases) {
        set_host_mtime(c_.file("STAMPED"), c.host);
        machine::FileControlBlock block = control_block("STAMPED");
        ASSERT_EQ(machine::dos_open(&block), 0);
        EXPECT_EQ(block.date, c.date) << c.host;
        EXPECT_EQ(block.time, c.time) << c.host;
    }
}

TEST_F(DriveTest, ClosingAWrittenFileSetsItsSizeAndTimeFromTheBlock) {
    machine::FileControlBlock block;
    open_block(&block, "new.txt", true);
    uint16_t count;
    EXPECT_EQ(write_bytes(&block, "0123456789", &count), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(block.file_size, 10u);
    EXPECT_EQ(block.random_record, 10u);
    block.date = 10 << 9 | 6 << 5 | 15;    // 15 June 1990
    block.time = 10 << 11 | 20 << 5 | 15;  // 10:20:30
    ASSERT_EQ(machine::dos_close(&block), 0);
    EXPECT_EQ(folder_names(c_.path()), std::vector<std::string>{"new.txt"})
        << "new files get lower-case host names";
    EXPECT_EQ(c_.read("NEW.TXT"), "0123456789");
    EXPECT_EQ(host_mtime(c_.found("NEW.TXT")), local_time(1990, 6, 15, 10, 20, 30));

    // A file only read keeps its time; a write of no records sets the size.
    open_block(&block, "NEW.TXT");
    machine::dos_close(&block);
    EXPECT_EQ(host_mtime(c_.found("NEW.TXT")), local_time(1990, 6, 15, 10, 20, 30));
    open_block(&block, "NEW.TXT");
    block.random_record = 4;
    EXPECT_EQ(write_bytes(&block, "", &count), 0);
    EXPECT_EQ(block.file_size, 4u);
    machine::dos_close(&block);
    EXPECT_EQ(c_.read("NEW.TXT"), "0123");
}

TEST_F(DriveTest, CreateCutsAnExistingFileToNothing) {
    c_.write("old.txt", "old text");
    machine::FileControlBlock block = control_block("OLD.TXT");
    block.file_size = 99;
    ASSERT_EQ(machine::dos_create(&block), 0);
    EXPECT_EQ(block.file_size, 0u);
    EXPECT_EQ(block.record_size, 128);
    EXPECT_EQ(c_.read("old.txt"), "");
    machine::dos_close(&block);
    EXPECT_EQ(folder_names(c_.path()), std::vector<std::string>{"old.txt"}) << "the real file, not a new one";
}

// A new file's host name is in lower case, unless a host file already has
// that spelling under another DOS name: then it takes the name's own case,
// and the other file stays as it was.
TEST_F(DriveTest, ANewFilesLowerCaseSpellingGivesWayToTheUsersFile) {
    c_.write("NOTES.TXT", "upper");
    c_.write("notes.txt", "the user's lower");  // wants NOTES.TXT too, and gets NOTES~1.TXT
    ASSERT_EQ(delete_named("NOTES.TXT"), 0);
    ASSERT_EQ(folder_names(c_.path()), std::vector<std::string>{"notes.txt"});
    machine::FileControlBlock block = control_block("NOTES.TXT");
    ASSERT_EQ(machine::dos_create(&block), 0);
    machine::dos_close(&block);
    EXPECT_EQ(folder_names(c_.path()), (std::vector<std::string>{"NOTES.TXT", "notes.txt"}));
    EXPECT_EQ(c_.read("notes.txt"), "the user's lower");
    EXPECT_EQ(rename_to("NOTES.TXT", "MEMO.TXT"), 0);
    EXPECT_EQ(folder_names(c_.path()), (std::vector<std::string>{"memo.txt", "notes.txt"}));
}

TEST_F(DriveTest, ReadOnlyFilesAreReadButNeverChanged) {
    c_.write("LOCKED.TXT", "keep");
    chmod(c_.file("LOCKED.TXT").c_str(), 0444);
    machine::FileControlBlock block;
    open_block(&block, "LOCKED.TXT");
    uint16_t count;
    EXPECT_EQ(write_bytes(&block, "over", &count), 1);
    EXPECT_EQ(count, 0);
    machine::dos_close(&block);
    machine::FileControlBlock again = control_block("LOCKED.TXT");
    EXPECT_EQ(machine::dos_create(&again), 0xFF);
    EXPECT_EQ(delete_named("LOCKED.TXT"), 0xFF);
    EXPECT_EQ(rename_to("LOCKED.TXT", "FREE.TXT"), 0xFF);
    EXPECT_EQ(folder_names(c_.path()), std::vector<std::string>{"LOCKED.TXT"});
    EXPECT_EQ(c_.read("LOCKED.TXT"), "keep");
}

// Two drives on one folder, however the folder is spelled, give each file
// one name: a name typed on one drive reaches the file the other lists
// under it.
TEST_F(DriveTest, DrivesOnOneFolderGiveEachFileOneName) {
    pc_.map_drive('D', c_.path() + "/.");
    for (const char* name : {"longfile1.txt", "longfile2.txt"}) c_.write(name, name);
    EXPECT_EQ(listed("D:????????.???"), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT"}));
    EXPECT_EQ(delete_named("LONGFI~1.TXT"), 0);
    machine::FileControlBlock made;
    open_block(&made, "LONGFI~1.TXT", true);
    EXPECT_EQ(machine::dos_close(&made), 0);
    c_.write("longfile9.txt", "nine");
    EXPECT_EQ(listed("????????.???"), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT", "LONGFI~3.TXT"}));
    EXPECT_EQ(listed("D:????????.???"), listed("????????.???"));
    EXPECT_EQ(delete_named("D:LONGFI~3.TXT"), 0);
    EXPECT_FALSE(c_.exists("longfile9.txt"));
    EXPECT_TRUE(c_.exists("LONGFI~1.TXT"));
}

// A drive's folder that is replaced by a link to a copy of it keeps the
// names its files had: a name listed before reaches the same host name.
TEST_F(DriveTest, AFolderReplacedByALinkKeepsItsNames) {
    harness::TempFolder outer;
    std::string folder = outer.path() + "/work", copy = outer.path() + "/copy";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_TRUE(std::filesystem::create_directory(copy));
    pc_.map_drive('D', folder);
    for (const char* name : {"longfile1.txt", "longfile2.txt", "longfile3.txt"}) {
        outer.write(std::string("work/") + name, name);
        if (name[8] != '1') outer.write(std::string("copy/") + name, name);
    }
    EXPECT_EQ(listed("D:????????.???"), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT", "LONGFI~3.TXT"}));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory_symlink(copy, folder);
    EXPECT_EQ(delete_named("D:LONGFI~2.TXT"), 0);
    EXPECT_FALSE(std::filesystem::exists(copy + "/longfile2.txt"));
    EXPECT_TRUE(std::filesystem::exists(copy + "/longfile3.txt"));
}

TEST_F(DriveTest, DeleteTakesEveryMatchingFile) {
    for (const char* host : {"#$&0001.TM", "#$&AB", "#$&0001.TMP", "#$&00012", "#$&0002.TM"})
        c_.write(host, "x");
    chmod(c_.file("#$&0002.TM").c_str(), 0444);
    EXPECT_EQ(delete_named("#$&????.??"), 0);
    EXPECT_EQ(folder_names(c_.path()), (std::vector<std::string>{"#$&0001.TMP", "#$&00012", "#$&0002.TM"}));
    EXPECT_EQ(delete_named("#$&????.??"), 0xFF) << "only a read-only match is left";
    EXPECT_EQ(delete_named("NOTHERE"), 0xFF);
}

TEST_F(DriveTest, RenameTakesTheOldCharacterForEachQuestionMark) {
    c_.write("letter.txt", "text");
    c_.write("OTHER.TXT", "other");
    struct Case {
        const char* from;
        const char* to;
        uint8_t result;
        const char* host_after;  // the host name the text is under afterwards
    } cases[] = {
        {"LETTER.TXT", "??????.BAK", 0, "LETTER.BAK"},
        {"LETTER.BAK", "M?????", 0, "METTER"},
        {"METTER", "alpha.txt", 0, "ALPHA.TXT"},
        {"ALPHA.TXT", "OTHER.TXT", 0xFF, "ALPHA.TXT"},  // the new name exists
        {"ALPHA.TXT", "A??HA.TXT", 0xFF, "ALPHA.TXT"},  // so does this one: itself
        {"NOTHERE.TXT", "NEW.TXT", 0xFF, "ALPHA.TXT"},
        {"ALPHA.TXT", "A?.T", 0, "AL.T"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rename_to(c.from, c.to), c.result) << c.from << " to " << c.to;
        EXPECT_EQ(c_.read(c.host_after), "text") << c.from << " to " << c.to;
    }
    EXPECT_EQ(folder_names(c_.path()), (std::vector<std::string>{"OTHER.TXT", "al.t"}));
}

TEST_F(DriveTest, NamesThatDosRefusesNeverReachTheHost) {
    // The drive is a folder inside the test's folder, so that a name that
    // escaped would land beside it.
    std::filesystem::create_directory(c_.file("drive"));
    pc_.map_drive('C', c_.file("drive"));
    std::string outside = c_.file("drive") + "/../";
    c_.write("drive/GOOD.TXT", "good");
    for (const char* name : {"A/B", "A\\B", "..", "../GOOD.TXT", "AB:C", "A*", "A B",
                             "\x01"
                             "A",
                             "A.T/X", "   .TXT"}) {
        machine::FileControlBlock block = control_block(name);
        EXPECT_EQ(machine::dos_create(&block), 0xFF) << name;
        block = control_block(name);
        EXPECT_EQ(machine::dos_open(&block), 0xFF) << name;
        EXPECT_EQ(rename_to("GOOD.TXT", name), 0xFF) << name;
    }
    // A wildcard only where DOS takes one: no file is made with "?" in its name.
    for (const char* name : {"A?", "?", "GOOD.TX?"}) {
        machine::FileControlBlock block = control_block(name);
        EXPECT_EQ(machine::dos_create(&block), 0xFF) << name;
        block = control_block(name);
        EXPECT_EQ(machine::dos_open(&block), 0xFF) << name;
        EXPECT_EQ(rename_to(name, "NEW"), 0xFF) << name;
    }
    for (const char* pattern : {"?/??????", "..\\?????", "*"}) {
        EXPECT_EQ(delete_named(pattern), 0xFF) << pattern;
        EXPECT_EQ(listed(pattern), std::vector<std::string>{}) << pattern;
    }
    EXPECT_EQ(folder_names(c_.file("drive")), std::vector<std::string>{"GOOD.TXT"});
    EXPECT_EQ(folder_names(c_.path()), std::vector<std::string>{"drive"});
}

// A byte from 80h on is a name's own byte, as DOS keeps it: a host name of
// such bytes is listed under them and reached by them, and a file made under
// them gets them as its host name. A host name that spells UTF-8 characters
// is not read as bytes: it gets a generated name.
TEST_F(DriveTest, BytesFrom80hOnAreNamesOwn) {
    c_.write("STRA\xe1" "E.TXT", "sharp s");
    c_.write("STRAAE.TXT", "a e");
    c_.write("caf\xc3\xa9.txt", "utf-8");
    std::vector<std::string> names = listed();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CAF~1.TXT", "STRAAE.TXT", "STRA\xe1" "E.TXT"}));
    machine::FileControlBlock block = control_block("STRA\xe1" "E.TXT");
    EXPECT_EQ(machine::dos_delete(&block), 0);
    EXPECT_FALSE(c_.exists("STRA\xe1" "E.TXT"));
    EXPECT_EQ(c_.read("STRAAE.TXT"), "a e");
    for (int c = 0x80; c <= 0xFF; c++) {
        std::string name = "N" + std::string(1, static_cast<char>(c)) + ".X";
        open_block(&block, name, true);
        EXPECT_EQ(machine::dos_close(&block), 0);
        EXPECT_TRUE(c_.exists(name)) << c;
    }
}

TEST_F(DriveTest, RandomBlockReadReportsTheEndAsDosDoes) {
    c_.write("DIGITS", "0123456789");
    struct Case {
        uint16_t record_size;
        uint32_t random_record;
        uint16_t asked;
        uint8_t result;
        uint16_t done;
        std::string bytes;  // the transfer area afterwards, 'x' where untouched
    } cases[] = {
        {1, 0, 4, 0, 4, "0123xxxxxxxx"},
        {1, 6, 10, 1, 4, "6789xxxxxxxx"},                    // fewer records than asked
        {1, 10, 5, 1, 0, "xxxxxxxxxxxx"},                    // nothing left
        {4, 1, 3, 3, 2, std::string("456789\0\0xxxx", 12)},  // a partial record, zero-padded
        {5, 1, 1, 0, 1, "56789xxxxxxx"},
        {5, 2, 1, 1, 0, "xxxxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        machine::FileControlBlock block;
        open_block(&block, "DIGITS");
        block.record_size = c.record_size;
        block.random_record = c.random_record;
        std::string area(12, 'x');
        machine::dos_set_transfer_area(area.data());
        uint16_t count = c.asked;
        EXPECT_EQ(machine::dos_random_block_read(&block, &count), c.result)
            << c.record_size << "/" << c.random_record;
        EXPECT_EQ(count, c.done);
        EXPECT_EQ(block.random_record, c.random_record + c.done);
        EXPECT_EQ(area, std::string(c.bytes.data(), 12)) << c.record_size << "/" << c.random_record;
        machine::dos_close(&block);
    }
}

// A file that another program grows while it is open (a log being written)
// is read to the size its block holds, as DOS reads an open file: a copy of
// it ends, and one that grows past 4 GiB is never cut short in silence.
TEST_F(DriveTest, ReadsEndAtTheSizeTheBlockHolds) {
    c_.write("GROWING.LOG", "0123456789");
    machine::FileControlBlock block;
    open_block(&block, "GROWING.LOG");
    c_.write("GROWING.LOG", "0123456789abcdefghij");
    std::string area(32, 'x');
    machine::dos_set_transfer_area(area.data());
    uint16_t count = 32;
    EXPECT_EQ(machine::dos_random_block_read(&block, &count), 1);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(area.substr(0, 11), "0123456789x");
    // The block's own writes move its size on.
    block.random_record = 10;
    uint16_t done;
    EXPECT_EQ(write_bytes(&block, "AB", &done), 0) << "a file of DOS's own is written";
    block.random_record = 8;
    count = 8;
    machine::dos_set_transfer_area(area.data());
    EXPECT_EQ(machine::dos_random_block_read(&block, &count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(area.substr(0, 4), "89AB");
    machine::dos_close(&block);
}

// An open file is the host file it opened, not whatever another program
// puts under its name in the meantime: it is read as the file it opened
// (held open, as the host keeps it), never from a newcomer nor from a pipe
// put in its place; it never writes into a newcomer nor cuts one at its
// close.
TEST_F(DriveTest, AnOpenFileNeverReachesANewcomerUnderItsName) {
    c_.write("SOURCE.TXT", "old bytes");
    c_.write("OUT.TXT", "");
    c_.write("other", "precious bytes of another file");
    machine::FileControlBlock source, out;
    open_block(&source, "SOURCE.TXT");
    open_block(&out, "OUT.TXT", true);
    ASSERT_EQ(std::rename(c_.file("other").c_str(), c_.file("SOURCE.TXT").c_str()), 0);
    std::string area(16, 'x');
    machine::dos_set_transfer_area(area.data());
    uint16_t count = 16;
    EXPECT_EQ(machine::dos_random_block_read(&source, &count), 1);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(area.substr(0, 9), "old bytes") << "the file it opened, not the newcomer";

    uint16_t done;
    EXPECT_EQ(write_bytes(&out, "abc", &done), 0);
    c_.write("other", "precious bytes of another file");
    ASSERT_EQ(std::rename(c_.file("other").c_str(), c_.file("OUT.TXT").c_str()), 0);
    EXPECT_NE(write_bytes(&out, "def", &done), 0);
    EXPECT_NE(machine::dos_close(&out), 0);
    EXPECT_EQ(c_.read("OUT.TXT"), "precious bytes of another file");

    // A pipe in the file's place: the read is the file's own, at once (the
    // alarm ends a read that waits for a writer).
    ASSERT_EQ(unlink(c_.file("SOURCE.TXT").c_str()), 0);
    ASSERT_EQ(mkfifo(c_.file("SOURCE.TXT").c_str(), 0644), 0);
    alarm(10);
    count = 16;
    source.random_record = 4;
    area.assign(16, 'x');
    machine::dos_set_transfer_area(area.data());
    EXPECT_EQ(machine::dos_random_block_read(&source, &count), 1);
    alarm(0);
    EXPECT_EQ(area.substr(0, count), "bytes");
}

// Blocks left open without a close (as a program may leave a file it only
// read) hold no more than so many host files: every one still reads its
// file, the oldest by its name again.
TEST_F(DriveTest, FilesLeftOpenHoldABoundedNumberOfHostFiles) {
    constexpr int OPENED = 3 * static_cast<int>(emulated::MAX_HELD_FILES);
    std::vector<machine::FileControlBlock> blocks(OPENED);
    for (int i = 0; i < OPENED; i++) {
        std::string name = "F" + std::to_string(1000 + i) + ".TXT";
        c_.write(name, name);
        open_block(&blocks[i], name);
    }
    size_t held = 0;
    for (const auto& [block, file] : pc_.files().open_files) held += file.reading ? 1 : 0;
    EXPECT_EQ(held, emulated::MAX_HELD_FILES);
    for (int i : {0, OPENED / 2, OPENED - 1}) {
        std::string area(12, 'x');
        machine::dos_set_transfer_area(area.data());
        blocks[i].record_size = 1;
        blocks[i].random_record = 0;
        uint16_t count = 12;
        machine::dos_random_block_read(&blocks[i], &count);
        EXPECT_EQ(area.substr(0, count), "F" + std::to_string(1000 + i) + ".TXT") << i;
    }
}

// The state of an open file changes with its bytes and not with its name:
// renamed away it is the same; written or cut by another program it differs.
TEST_F(DriveTest, AnOpenFilesStateChangesWhenAnotherProgramWritesIt) {
    c_.write("SHOWN.TXT", "the bytes shown\r\n");
    machine::FileControlBlock block;
    open_block(&block, "SHOWN.TXT");
    machine::FileState opened{}, now{};
    ASSERT_EQ(machine::dos_file_state(&block, &opened), 0);
    EXPECT_EQ(opened.size, 17u);
    EXPECT_EQ(opened.date, block.date);
    EXPECT_EQ(opened.time, block.time);
    auto same = [](const machine::FileState& a, const machine::FileState& b) {
        return a.size == b.size && a.date == b.date && a.time == b.time && a.version == b.version;
    };
    ASSERT_EQ(std::rename(c_.file("SHOWN.TXT").c_str(), c_.file("rotated").c_str()), 0);
    c_.write("SHOWN.TXT", "a newcomer of other bytes\r\n");
    ASSERT_EQ(machine::dos_file_state(&block, &now), 0);
    EXPECT_TRUE(same(now, opened)) << "renamed away, it is the file it was";
    // The host stamps a change in steps of its clock tick: the write comes
    // in a later one, as a user's would.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::FILE* f = std::fopen(c_.file("rotated").c_str(), "r+");
        ASSERT_NE(f, nullptr);
        std::fputs("THE", f);
        std::fclose(f);
    }
    ASSERT_EQ(machine::dos_file_state(&block, &now), 0);
    EXPECT_FALSE(same(now, opened)) << "written in place at the same size";
    machine::dos_close(&block);
    machine::FileControlBlock none{};
    EXPECT_NE(machine::dos_file_state(&none, &now), 0) << "a block with no file open";
}

// A sparse file of 5 GiB: its size and the random record stop at the last
// value 32 bits hold, and neither wraps to the file's start.
TEST_F(DriveTest, TransfersStopWhere32BitSizesEnd) {
    c_.write("BIG.DAT", "");
    ASSERT_EQ(truncate(c_.file("BIG.DAT").c_str(), 5ll << 30), 0);
    machine::FileControlBlock block;
    open_block(&block, "BIG.DAT");
    EXPECT_EQ(block.file_size, 0xFFFFFFFFu);
    block.record_size = 1;
    block.random_record = 0xFFFFFFF0;
    std::string area(32, 'x');
    machine::dos_set_transfer_area(area.data());
    uint16_t count = 32;
    EXPECT_EQ(machine::dos_random_block_read(&block, &count), 1) << "the end that 32 bits reach";
    EXPECT_EQ(count, 15);
    EXPECT_EQ(block.random_record, 0xFFFFFFFFu);
    count = 1;
    EXPECT_EQ(machine::dos_random_block_read(&block, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(block.random_record, 0xFFFFFFFFu);
    machine::dos_close(&block);

    machine::FileControlBlock written;
    open_block(&written, "BIG.DAT");
    written.record_size = 1;
    written.random_record = 0xFFFFFFFE;
    uint16_t done;
    EXPECT_EQ(write_bytes(&written, "abc", &done), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(machine::dos_close(&written), 0);
    EXPECT_EQ(std::filesystem::file_size(c_.file("BIG.DAT")), 5ull << 30) << "closing never cuts what 32 bits cannot tell";
}

TEST_F(DriveTest, FullDiskWritesWhatFits) {
    c_.write("OTHER", std::string(40, 'o'));
    pc_.set_drive_quota('C', 100);
    machine::FileControlBlock block;
    open_block(&block, "FULL.TXT", true);
    std::string bytes(100, 'a');
    for (int i = 0; i < 100; i++) bytes[i] = static_cast<char>('a' + i % 26);
    uint16_t count;
    EXPECT_EQ(write_bytes(&block, bytes, &count), 1) << "disk full";
    EXPECT_EQ(count, 60);
    EXPECT_EQ(block.file_size, 60u);
    EXPECT_EQ(block.random_record, 60u);
    EXPECT_EQ(write_bytes(&block, "z", &count), 1);
    EXPECT_EQ(count, 0);
    // Bytes written over the file's own take no room.
    block.random_record = 0;
    EXPECT_EQ(write_bytes(&block, "AB", &count), 0);
    ASSERT_EQ(machine::dos_close(&block), 0);
    EXPECT_EQ(c_.read("FULL.TXT"), "AB" + bytes.substr(2, 58));
}

TEST_F(DriveTest, RecordsLargerThanOneByteFitWhole) {
    pc_.set_drive_quota('C', 10);
    machine::FileControlBlock block;
    open_block(&block, "BLOCKS", true);
    block.record_size = 4;
    uint16_t count;
    std::string bytes = "AAAABBBBCCCC";
    machine::dos_set_transfer_area(bytes.data());
    count = 3;
    EXPECT_EQ(machine::dos_random_block_write(&block, &count), 1);
    EXPECT_EQ(count, 2);
    machine::dos_close(&block);
    EXPECT_EQ(c_.read("BLOCKS"), "AAAABBBB");
}

}  // namespace
}  // namespace units
