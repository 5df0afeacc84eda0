// SAMEFILE: "SAMEFILE NAME1 NAME2" prints SAME when the two file names
// ("D:NAME.EXT", drive optional) name one file as the machine layer tells it
// (the true names DOS resolves them to), DIFFERENT otherwise, and ends with
// exit status 1 for a name that is no file name.
#include "machine/files.h"
#include "runtime/file_name.h"
#include "tools/dos/common/tool.h"

namespace {

machine::FileControlBlock first;
machine::FileControlBlock second;

}  // namespace

extern "C" int program_main() {
    tool::Arguments arguments = tool::split_tail();
    if (arguments.count != 2) tool::fail("usage: SAMEFILE NAME1 NAME2");
    using runtime::NameFault;
    using runtime::NameUse;
    if (runtime::control_block_from_name(arguments.words[0], &first, NameUse::ONE_FILE) != NameFault::NONE ||
        runtime::control_block_from_name(arguments.words[1], &second, NameUse::ONE_FILE) != NameFault::NONE)
        tool::fail("SAMEFILE: not a file name");
    tool::print(machine::dos_same_file(&first, &second) ? "SAME\r\n" : "DIFFERENT\r\n");
    return 0;
}
