// Included first in every program and runtime source of the key fuzzer's
// build: their static data goes to sections of its own, which the fuzzer
// saves once and lays back before every run, so that each run starts from a
// fresh program image as DOS gives one. The names are no C identifiers, so
// the address sanitizer still puts its red zones round every variable there.
#pragma clang section bss=".kz.bss" data=".kz.data"
