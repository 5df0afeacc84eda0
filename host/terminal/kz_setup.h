// What kz in the terminal takes from its surroundings: the drives, the
// demonstration switch, the help file and the command tail.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/emulated/pc.h"

namespace host {

// The help file's DOS name, as kz opens it.
extern const char HELP_FILE_NAME[];

// What the command line asks of the front end.
enum class Request : uint8_t {
    Run,      // run kz
    Help,     // --help: the usage on standard output
    Version,  // --version: the version on standard output
};

struct KzSetup {
    std::array<std::string, 8> drive_folders;  // A to H; empty: no such drive
    std::string demo;                          // KZDEMO's value, empty when unset
    std::string help_file;                     // the installed help file, empty when none is found
    std::string printer;                       // KZ_PRINTER's value, empty when unset
    Request request = Request::Run;
    std::vector<std::string> arguments;        // kz's own arguments, for its command tail
};

// What --help prints.
extern const char USAGE[];

using EnvironmentReader = char* (*)(const char*);

// Reads the drive variables (the current folder for drive C unless
// KZ_DRIVE_C is set), KZDEMO, KZ_PRINTER and where the installed help file is. Returns
// "" or a message naming what is wrong (a drive variable that names no
// folder, or one that the user may not read).
std::string read_setup(EnvironmentReader environment, const char* program_path, KzSetup* setup);
// Maps the drives (C the default), passes KZDEMO on and lends the help file
// to drive C.
void apply_setup(const KzSetup& setup, emulated::EmulatedPc& pc);
// Reads the command line the Unix way: the first word beginning with "-"
// decides, "--help" and "--version" asking for those texts, another refused,
// unless "--" comes first (which is dropped); more arguments than kz takes
// go to kz as typed, which refuses them; otherwise a first
// argument that is neither a drive ("B", "b:...") nor DOS's "/?" is a
// folder, which becomes drive C and reaches kz as "C:". Every other argument
// goes to kz as typed, which judges drives and their number itself. Returns
// "" or a message naming what is wrong (a folder that does not exist, or
// that the user may not read).
std::string read_arguments(int argc, char** argv, KzSetup* setup);
// The DOS command tail for the arguments: each after a blank, as DOS puts it
// at offset 81h of the program segment prefix.
std::string command_tail(const std::vector<std::string>& arguments);
// The installed help file beside the program (../share/kz/zadivi.hlp), else
// the one of the source tree kz was built from; empty when neither exists.
std::string find_help_file(const char* program_path);

}  // namespace host
