#include "tests/dosbox/fat_image.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <filesystem>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace dosbox {

namespace {

namespace fs = std::filesystem;

// Runs an mtools command on the image; its exit status. mtools writes no
// long names (only 8.3 entries, as DOS does) and never asks anything.
int mtools(std::vector<std::string> arguments) {
    // The pointers lead into the strings of arguments, which is passed by value and so lives until
    // the child has been started. The null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    setenv("MTOOLS_NO_VFAT", "1", 1);
    pid_t child;
    // Stays -1 when the command cannot be started; WIFEXITED is false for that value, so the
    // result is -1 and not a status of 0.
    int status = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs an mtools command and gives what it printed.
std::string mtools_output(const std::vector<std::string>& arguments) {
    harness::TempFolder out;
    std::string command = "MTOOLS_NO_VFAT=1";
    // The quotes keep the shell from expanding patterns and splitting at blanks; an argument must
    // not itself contain a single quote.
    for (const std::string& a : arguments) command += " '" + a + "'";
    command += " > " + out.file("out.txt") + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    return out.read("out.txt");
}

}  // namespace

std::string diskette() { return std::string(KZ_DIST_PACKAGES) + "/kz.img"; }

bool mtools_available() { return access("/usr/bin/mcopy", X_OK) == 0; }

void DisketteScenario::SetUp() {
    Scenario::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here
    // before going on.
    if (IsSkipped()) return;
    if (!mtools_available()) GTEST_SKIP() << "mtools is not installed (make deps, as root)";
    if (!fs::exists(diskette())) GTEST_SKIP() << "make dist has not built " << diskette();
}

namespace {

// A hard disk's geometry, as hard_disk makes it and imgmount is told it.
constexpr uint32_t SECTOR_BYTES = 512;
constexpr uint32_t HEADS = 16;
constexpr uint32_t TRACK_SECTORS = 63;
constexpr uint32_t CYLINDER_BYTES = HEADS * TRACK_SECTORS * SECTOR_BYTES;

// The partition table's first entry (at 1BEh) and the boot signature.
constexpr size_t FIRST_PARTITION = 0x1BE;
constexpr size_t SIGNATURE = 0x1FE;

void put_le32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A sector's cylinder, head and sector as a partition entry packs them.
std::string packed_chs(uint32_t sector) {
    uint32_t cylinder = sector / (HEADS * TRACK_SECTORS);
    uint32_t head = sector / TRACK_SECTORS % HEADS;
    uint32_t in_track = sector % TRACK_SECTORS + 1;
    return {static_cast<char>(head), static_cast<char>((cylinder >> 2 & 0xC0) | in_track),
            static_cast<char>(cylinder & 0xFF)};
}

// Where the first partition starts, in bytes; 0 when the first sector is a
// diskette's boot sector (which opens with a jump) rather than a partition table.
uint32_t partition_start(const std::string& path) {
    std::string first(SECTOR_BYTES, '\0');
    std::ifstream(path, std::ios::binary).read(first.data(), SECTOR_BYTES);
    bool boot_sector = static_cast<uint8_t>(first[0]) == 0xEB || static_cast<uint8_t>(first[0]) == 0xE9;
    if (boot_sector || first.substr(SIGNATURE, 2) != "\x55\xAA" || first[FIRST_PARTITION + 4] == 0) return 0;
    return le32(first, FIRST_PARTITION + 8) * SECTOR_BYTES;
}

int run_quietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

}  // namespace

bool dosfstools_available() { return access("/usr/sbin/mkfs.vfat", X_OK) == 0 && access("/usr/sbin/fsck.vfat", X_OK) == 0; }

const std::string& hard_disk(int fat_bits, int megabytes) {
    static harness::TempFolder disks;
    static std::map<std::pair<int, int>, std::string> made;
    std::string& path = made[{fat_bits, megabytes}];
    if (!path.empty()) return path;
    path = disks.file("FAT" + std::to_string(fat_bits) + "-" + std::to_string(megabytes) + ".img");
    uint32_t cylinders = static_cast<uint32_t>(megabytes) * 1024 * 1024 / CYLINDER_BYTES;
    uint32_t sectors = cylinders * HEADS * TRACK_SECTORS;
    fs::resize_file((std::ofstream(path), path), static_cast<uintmax_t>(sectors) * SECTOR_BYTES);
    std::string format = "/usr/sbin/mkfs.vfat -F " + std::to_string(fat_bits) + " --offset " +
                         std::to_string(TRACK_SECTORS) + " -h " + std::to_string(TRACK_SECTORS) + " '" + path +
                         "' " + std::to_string((sectors - TRACK_SECTORS) / 2);
    if (run_quietly(format) != 0) throw std::runtime_error("failed: " + format);
    std::string table(SECTOR_BYTES, '\0');
    std::fstream disk(path, std::ios::binary | std::ios::in | std::ios::out);
    disk.read(table.data(), SECTOR_BYTES);
    constexpr char FAT12_TYPE = 0x01, FAT16_TYPE = 0x06, ACTIVE = static_cast<char>(0x80);
    std::string entry = ACTIVE + packed_chs(TRACK_SECTORS) + (fat_bits == 12 ? FAT12_TYPE : FAT16_TYPE) +
                        packed_chs(sectors - 1) + std::string(8, '\0');
    put_le32(entry, 8, TRACK_SECTORS);
    put_le32(entry, 12, sectors - TRACK_SECTORS);
    table.replace(FIRST_PARTITION, entry.size(), entry);
    table.replace(SIGNATURE, 2, "\x55\xAA");
    disk.seekp(0);
    disk.write(table.data(), SECTOR_BYTES);
    return path;
}

const std::string& blank_diskette() {
    static harness::TempFolder disks;
    static const std::string path = disks.file("diskette.img");
    if (!fs::exists(path) && mtools({"mformat", "-C", "-f", "1440", "-i", path, "::"}) != 0) {
        throw std::runtime_error("mformat cannot make " + path);
    }
    return path;
}

FatImage::FatImage(const std::string& path) : path_(folder_.file("disk.img")) {
    fs::copy_file(path, path_);
    partition_start_bytes_ = partition_start(path_);
    image_ = partition_start_bytes_ == 0 ? path_ : path_ + "@@" + std::to_string(partition_start_bytes_);
}

std::string FatImage::mount_options() const {
    if (partition_start_bytes_ == 0) return "-t floppy";
    return "-t hdd -size " + std::to_string(SECTOR_BYTES) + "," + std::to_string(TRACK_SECTORS) + "," +
           std::to_string(HEADS) + "," + std::to_string(fs::file_size(path_) / CYLINDER_BYTES);
}

// fsck.vfat reads a file system from its first byte: a partition is copied
// out to a file of its own first.
std::string FatImage::file_system_faults() const {
    harness::TempFolder out;
    std::string checked = path_;
    if (partition_start_bytes_ != 0) {
        checked = out.file("partition.img");
        std::ifstream disk(path_, std::ios::binary);
        disk.seekg(partition_start_bytes_);
        std::ofstream(checked, std::ios::binary) << disk.rdbuf();
    }
    std::string report = out.file("fsck.txt");
    int status = std::system(("/usr/sbin/fsck.vfat -n '" + checked + "' > '" + report + "' 2>&1").c_str());
    return status == 0 ? "" : out.read("fsck.txt");
}

void FatImage::clear() const {
    if (!files().empty() && mtools({"mdel", "-i", image_, "::*.*"}) != 0) {
        throw std::runtime_error("mdel cannot empty " + path_);
    }
}

void FatImage::write(const std::string& name, const std::string& bytes, time_t modified) const {
    harness::TempFolder staging;
    std::string staged = fs::path(name).filename().string();
    staging.write(staged, bytes);
    staging.stamp(staged, modified);
    if (mtools({"mcopy", "-m", "-o", "-i", image_, staging.file(staged), "::" + name}) != 0) {
        throw std::runtime_error("mcopy cannot write " + name + " to " + path_);
    }
}

void FatImage::write_folder(const std::string& host_folder) const {
    if (mtools({"mcopy", "-s", "-m", "-i", image_, host_folder, "::"}) != 0) {
        throw std::runtime_error("mcopy cannot write " + host_folder + " to " + path_);
    }
}

void FatImage::set_attributes(const std::string& name, const std::string& flags) const {
    if (mtools({"mattrib", "-i", image_, flags, "::" + name}) != 0) throw std::runtime_error("mattrib " + name);
}

void FatImage::make_directory(const std::string& name) const {
    if (mtools({"mmd", "-i", image_, "::" + name}) != 0) throw std::runtime_error("mmd " + name);
}

std::vector<std::string> FatImage::entries() const {
    std::string listing = mtools_output({"mdir", "-a", "-b", "-i", image_, "::"});
    std::vector<std::string> names;
    for (size_t start = 0; start < listing.size();) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(start, end - start);
        if (line.rfind("::/", 0) == 0) names.push_back(line.substr(3));
        start = end + 1;
    }
    return names;
}

uint64_t FatImage::free_bytes() const {
    std::string listing = mtools_output({"mdir", "-i", image_, "::"});
    size_t end = listing.find(" bytes free");
    if (end == std::string::npos) throw std::runtime_error("mdir reports no free space");
    size_t start = listing.rfind('\n', end);
    std::string digits;
    for (size_t i = start + 1; i < end; i++) {
        if (listing[i] >= '0' && listing[i] <= '9') digits += listing[i];
    }
    return std::stoull(digits);
}

void FatImage::leave_free(uint64_t bytes) const {
    uint64_t now = free_bytes();
    if (now < bytes) throw std::runtime_error("the disk has less free space than asked for");
    write("FILLER.BIN", std::string(now - bytes, 'F'), std::time(nullptr));
    // Files take whole clusters, so other sizes miss the mark: with 10240 bytes free and 1000
    // asked for, the filler of 9240 takes 19 clusters of 512 and leaves 512, which throws.
    if (free_bytes() != bytes) throw std::runtime_error("the filler did not leave the free space asked for");
}

void FatImage::make_folders(const std::vector<std::string>& paths) const {
    // A parent must come before its children; the first failure throws and leaves the directories
    // already made.
    for (const std::string& path : paths) make_directory(path);
}

// mcopy -s copies the folders too, and with -m gives each its date and
// time; it fails when there is nothing to copy: an empty disk.
void FatImage::extract(const std::string& folder) const { mtools({"mcopy", "-s", "-m", "-n", "-i", image_, "::*", folder + "/"}); }

namespace {

// The paths of the extracted files, or of the extracted folders, under the
// folder, with their modification times.
std::map<std::string, time_t> extracted(const harness::TempFolder& out, bool folders) {
    std::map<std::string, time_t> found;
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (folders ? !entry.is_directory() : !entry.is_regular_file()) continue;
        struct stat info {};
        // stat gives the time as time_t, the type that the callers compare, where the filesystem
        // library has a clock of its own.
        stat(entry.path().c_str(), &info);
        found[fs::relative(entry.path(), out.path()).string()] = info.st_mtime;
    }
    return found;
}

}  // namespace

std::map<std::string, DiskFile> FatImage::files() const {
    // An empty disk leaves this folder empty, so the result is an empty map and not an error. The
    // bytes are read before the folder goes out of scope.
    harness::TempFolder out;
    extract(out.path());
    std::map<std::string, DiskFile> files;
    for (const auto& [name, modified] : extracted(out, false)) files[name] = {out.read(name), modified};
    return files;
}

std::map<std::string, time_t> FatImage::folders() const {
    harness::TempFolder out;
    extract(out.path());
    return extracted(out, true);
}

}  // namespace dosbox
