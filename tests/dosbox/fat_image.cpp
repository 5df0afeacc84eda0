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
    staging.write(name, bytes);
    staging.stamp(name, modified);
    if (mtools({"mcopy", "-m", "-o", "-i", path_, staging.file(name), "::" + name}) != 0) {
        throw std::runtime_error("mcopy cannot write " + name + " to " + path_);
    }
}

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

std::map<std::string, DiskFile> FatImage::files() const {
    // mcopy fails when there is nothing to copy: an empty disk.
    harness::TempFolder out;
    mtools({"mcopy", "-m", "-n", "-i", path_, "::*.*", out.path() + "/"});
    std::map<std::string, DiskFile> files;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        std::string name = entry.path().filename().string();
        struct stat info {};
        stat(entry.path().c_str(), &info);
        files[name] = {out.read(name), info.st_mtime};
    }
    return files;
}

}  // namespace dosbox
