// What kz in the terminal takes from its surroundings: the drives, the
// demonstration switch, the help file and the command tail.
#pragma once
#include <array>
#include <string>

#include "machine/emulated/pc.h"

namespace host {

// The help file's DOS name, as kz opens it.
extern const char HELP_FILE_NAME[];

struct KzSetup {
    std::array<std::string, 8> drive_folders;  // A to H; empty: no such drive
    std::string demo;                          // KZDEMO's value, empty when unset
    std::string help_file;                     // the installed help file, empty when none is found
};

using EnvironmentReader = char* (*)(const char*);

// Reads the drive variables (the current folder for drive C unless
// KZ_DRIVE_C is set), KZDEMO and where the installed help file is. Returns
// "" or a message naming what is wrong (a drive variable that names no folder).
std::string read_setup(EnvironmentReader environment, const char* program_path, KzSetup* setup);
// Maps the drives (C the default), passes KZDEMO on and lends the help file
// to drive C.
void apply_setup(const KzSetup& setup, emulated::EmulatedPc& pc);
// The DOS command tail for the arguments: each after a blank, as DOS puts it
// at offset 81h of the program segment prefix.
std::string command_tail(int argc, char** argv);
// The installed help file beside the program (../share/kz/zadivi.hlp), else
// the one of the source tree kz was built from; empty when neither exists.
std::string find_help_file(const char* program_path);

}  // namespace host
