#include "tests/dosbox/fat_image.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    setenv("MTOOLS_NO_VFAT", "1", 1);
    pid_t child;
    int status = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs an mtools command and gives what it printed.
std::string mtools_output(const std::vector<std::string>& arguments) {
    harness::TempFolder out;
    std::string command = "MTOOLS_NO_VFAT=1";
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
    if (IsSkipped()) return;
    if (!mtools_available()) GTEST_SKIP() << "mtools is not installed (make deps, as root)";
    if (!fs::exists(diskette())) GTEST_SKIP() << "make dist has not built " << diskette();
}

FatImage::FatImage(const std::string& path) : path_(folder_.file("disk.img")) { fs::copy_file(path, path_); }

void FatImage::clear() const {
    if (!files().empty() && mtools({"mdel", "-i", path_, "::*.*"}) != 0) {
        throw std::runtime_error("mdel cannot empty " + path_);
    }
}

void FatImage::write(const std::string& name, const std::string& bytes, time_t modified) const {
    harness::TempFolder staging;
    std::string staged = fs::path(name).filename().string();
    staging.write(staged, bytes);
    staging.stamp(staged, modified);
    if (mtools({"mcopy", "-m", "-o", "-i", path_, staging.file(staged), "::" + name}) != 0) {
        throw std::runtime_error("mcopy cannot write " + name + " to " + path_);
    }
}

bool FatImage::sound() const { return mtools({"fsck.vfat", "-n", path_}) == 0; }

void FatImage::set_attributes(const std::string& name, const std::string& flags) const {
    if (mtools({"mattrib", "-i", path_, flags, "::" + name}) != 0) throw std::runtime_error("mattrib " + name);
}

void FatImage::make_directory(const std::string& name) const {
    if (mtools({"mmd", "-i", path_, "::" + name}) != 0) throw std::runtime_error("mmd " + name);
}

std::vector<std::string> FatImage::entries() const {
    std::string listing = mtools_output({"mdir", "-a", "-b", "-i", path_, "::"});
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
    std::string listing = mtools_output({"mdir", "-i", path_, "::"});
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
    if (free_bytes() != bytes) throw std::runtime_error("the filler did not leave the free space asked for");
}

void FatImage::make_folders(const std::vector<std::string>& paths) const {
    for (const std::string& path : paths) make_directory(path);
}

// mcopy -s copies the folders too, and with -m gives each its date and
// time; it fails when there is nothing to copy: an empty disk.
void FatImage::extract(const std::string& folder) const { mtools({"mcopy", "-s", "-m", "-n", "-i", path_, "::*", folder + "/"}); }

namespace {

// The paths of the extracted files, or of the extracted folders, under the
// folder, with their modification times.
std::map<std::string, time_t> extracted(const harness::TempFolder& out, bool folders) {
    std::map<std::string, time_t> found;
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (folders ? !entry.is_directory() : !entry.is_regular_file()) continue;
        struct stat info {};
        stat(entry.path().c_str(), &info);
        found[fs::relative(entry.path(), out.path()).string()] = info.st_mtime;
    }
    return found;
}

}  // namespace

std::map<std::string, DiskFile> FatImage::files() const {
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
