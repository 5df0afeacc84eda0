// kz_terminal_memory_stop: kz's out-of-memory stop, run by the terminal
// front end as kz is: the heap reserved, then a request that cannot be met.
// It shows the message, waits for Esc and ends as the stop ends kz.
#include "host/terminal/terminal_run.h"
#include "tests/programs/test_programs.h"

int main(int argc, char** argv) { host::run_in_terminal(test_programs::memory_exhausted(), argc, argv); }
