#include "tests/dosbox/fat_image.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
