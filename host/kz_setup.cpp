#include "host/kz_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace host {

const char HELP_FILE_NAME[] = "ZADIVI.HLP";

namespace {

constexpr uint8_t DRIVE_C = 2;

bool is_folder(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "/usr/bin/kz" gives "/usr/bin" and a bare "kz" gives ".". "/kz" gives "", which still makes a
// valid path once "/../share" follows it.
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string program_folder(const char* program_path) {
    char resolved[PATH_MAX];
    // readlink writes no closing NUL, so the string is built from the length it returns. When the
    // link cannot be read, the path the program was called by has to do.
    ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n > 0) return folder_of(std::string(resolved, static_cast<size_t>(n)));
    return folder_of(program_path);
}

std::string current_folder() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) != nullptr ? path : ".";
}

}  // namespace

std::string find_help_file(const char* program_path) {
    std::string help = std::string("/") + "zadivi.hlp";
    std::string installed = program_folder(program_path) + "/../share/kz" + help;
    if (is_file(installed)) return installed;
    std::string source = std::string(KZ_SOURCE_DATA_DIR) + help;
    return is_file(source) ? source : std::string();
}

std::string read_setup(EnvironmentReader environment, const char* program_path, KzSetup* setup) {
    setup->drive_folders[DRIVE_C] = current_folder();
    for (char letter = 'A'; letter <= 'H'; letter++) {
        std::string name = std::string("KZ_DRIVE_") + letter;
        const char* folder = environment(name.c_str());
        if (folder == nullptr || *folder == '\0') continue;
        if (!is_folder(folder)) return name + " names \"" + folder + "\", which is not a folder";
        setup->drive_folders[static_cast<size_t>(letter - 'A')] = folder;
    }
    const char* demo = environment("KZDEMO");
    setup->demo = demo != nullptr ? demo : "";
    setup->help_file = find_help_file(program_path);
    return "";
}

void apply_setup(const KzSetup& setup, emulated::EmulatedPc& pc) {
    for (size_t drive = 0; drive < setup.drive_folders.size(); drive++) {
        if (!setup.drive_folders[drive].empty()) pc.map_drive(static_cast<char>('A' + drive), setup.drive_folders[drive]);
    }
    pc.set_default_drive(DRIVE_C);
    if (!setup.help_file.empty()) pc.lend_file(DRIVE_C, HELP_FILE_NAME, setup.help_file);
    if (!setup.demo.empty()) pc.set_environment("KZDEMO", setup.demo);
}

std::string command_tail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; i++) tail += std::string(" ") + argv[i];
    return tail;
}

}  // namespace host
