#include "host/terminal/kz_setup.h"

#include "host/terminal/help_fallback.h"
#include "kz/startup/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace host {

const char HELP_FILE_NAME[] = "ZADIVI.HLP";

const char USAGE[] =
    "Usage: kz [DRIVE: | FOLDER]\n"
    "A full-screen file manager: lists the files of a folder to view, find, copy,\n"
    "rename and delete them. H in kz shows its keys; Q leaves.\n"
    "\n"
    "  DRIVE:     a drive from A: to H:, as the environment maps them\n"
    "  FOLDER     the folder shown as drive C (the current folder otherwise);\n"
    "             a folder named like a drive is written ./b, one named\n"
    "             like an option follows --: kz -- -x\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Environment:\n"
    "  KZ_DRIVE_A to KZ_DRIVE_H  folders that stand as drives A to H\n"
    "                            (KZ_DRIVE_C replaces the current folder)\n"
    "  KZDEMO       1: plays the first demonstration over and over; any other\n"
    "               value the second and third in turn; q stops it\n"
    "  KZ_PRINTER   where a copy to PRN or LPT1 to LPT3 goes: a device file\n"
    "               (/dev/usb/lp0), or a command run by /bin/sh that reads the\n"
    "               bytes on its standard input (\"lp\", \"quillix | lp\");\n"
    "               unset, such a copy is refused; a job the printer takes\n"
    "               nothing of for 30 s fails, and Esc or F5 stops one that waits\n";

namespace {

constexpr uint8_t DRIVE_C = 2;
constexpr size_t MAX_TAIL_CHARACTERS = 126;
// kz's own count: one slot of its argument vector holds the program's name.
constexpr size_t MAX_ARGUMENTS = kz::MAX_ARGUMENT_SLOTS - 2;

bool is_folder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder whose names the user may not read would be listed as an empty
// drive, which it is not: it is refused with the host's reason instead.
std::string unreadable_folder(const std::string& path) {
    if (access(path.c_str(), R_OK | X_OK) == 0) return "";
    return std::strerror(errno);
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool is_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string program_folder(const char* program_path) {
    char resolved[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n > 0) return folder_of(std::string(resolved, static_cast<size_t>(n)));
    return folder_of(program_path);
}

// "B", "b:" and "b:anything": the letter is kz's to judge.
bool names_drive(const std::string& word) {
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0]))) return false;
    return word.size() == 1 || word[1] == ':';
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
    std::string source = std::string(help_fallback_folder()) + help;
    return is_file(source) ? source : std::string();
}

std::string read_setup(EnvironmentReader environment, const char* program_path, KzSetup* setup) {
    setup->drive_folders[DRIVE_C] = current_folder();
    for (char letter = 'A'; letter <= 'H'; letter++) {
        std::string name = std::string("KZ_DRIVE_") + letter;
        const char* folder = environment(name.c_str());
        if (folder == nullptr || *folder == '\0') continue;
        if (!is_folder(folder)) return name + " names \"" + folder + "\", which is not a folder";
        std::string unreadable = unreadable_folder(folder);
        if (!unreadable.empty()) return name + " names \"" + folder + "\": " + unreadable;
        setup->drive_folders[static_cast<size_t>(letter - 'A')] = folder;
    }
    const char* demo = environment("KZDEMO");
    setup->demo = demo != nullptr ? demo : "";
    const char* printer = environment("KZ_PRINTER");
    setup->printer = printer != nullptr ? printer : "";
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

std::string read_arguments(int argc, char** argv, KzSetup* setup) {
    std::vector<std::string> words(argv + 1, argv + argc);
    // "--" ends the options, as in every Unix command: "kz -- -x" shows the
    // folder -x.
    bool options_ended = !words.empty() && words[0] == "--";
    if (options_ended) words.erase(words.begin());
    // The first option decides, as in other Unix commands: "kz --help extra"
    // shows the usage.
    for (const std::string& word : words) {
        bool option = !options_ended && word.size() > 1 && word[0] == '-';
        if (!option) continue;
        if (word == "--help") setup->request = Request::Help;
        if (word == "--version") setup->request = Request::Version;
        if (setup->request != Request::Run) return "";
        return "unknown option " + word + " (kz --help tells what kz takes)";
    }
    // kz judges their number: more than it takes reach it as typed, so that
    // it refuses them, rather than the first being judged as a folder.
    bool too_many = words.size() > MAX_ARGUMENTS;
    if (!too_many && !words.empty() && !names_drive(words[0]) && words[0] != "/?") {
        char resolved[PATH_MAX];
        if (!is_folder(words[0]) || realpath(words[0].c_str(), resolved) == nullptr) {
            // An empty word is what "kz \"$FOLDER\"" gives when FOLDER is unset.
            if (words[0].empty()) return "the folder's name is empty";
            return words[0] + (exists(words[0]) ? ": not a folder" : ": no such folder");
        }
        std::string unreadable = unreadable_folder(resolved);
        if (!unreadable.empty()) return words[0] + ": " + unreadable;
        setup->drive_folders[DRIVE_C] = resolved;
        words[0] = "C:";
    }
    // DOS passes a command tail of at most 126 characters: a longer one would
    // reach kz cut, with arguments lost that kz would have counted.
    if (command_tail(words).size() > MAX_TAIL_CHARACTERS) {
        return "the arguments take more than the " + std::to_string(MAX_TAIL_CHARACTERS) + " characters DOS passes";
    }
    setup->arguments = words;
    return "";
}

std::string command_tail(const std::vector<std::string>& arguments) {
    std::string tail;
    for (const std::string& word : arguments) tail += " " + word;
    return tail;
}

}  // namespace host
