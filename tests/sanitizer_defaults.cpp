// The sanitizers' settings for every program of the sanitizers' variant, so
// that a program run by a test, a script or a tmux session behaves the same
// whatever its environment: the first report ends the program with its
// stack, and leaks are not counted.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
