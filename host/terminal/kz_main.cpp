// build/bin/kz: kz on the emulated PC, shown in the terminal.
//
// The drives are host folders: the current folder is drive C and the default
// drive, KZ_DRIVE_A to KZ_DRIVE_H map others (KZ_DRIVE_C replaces the current
// folder). The arguments become the DOS command tail. KZDEMO goes into the
// program's environment, where it starts the demonstration. When the start
// drive has no help file of its own, the installed one is lent to it.
#include "host/images.h"
#include "host/terminal/terminal_run.h"

int main(int argc, char** argv) { host::run_in_terminal(host::kz_image(), argc, argv); }
