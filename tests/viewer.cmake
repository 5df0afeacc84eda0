# A few seconds of fuzzing the viewer's line index and line fetch (libFuzzer,
# see add_fuzz_target), on the program objects the key fuzzer links too.
add_fuzz_target(viewer_index_fuzz
  SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/viewer_index_fuzz.cpp ${EMULATED_SOURCES}
  PROGRAM_OBJECTS
  ARGS -runs=1500 -max_len=3000 -len_control=0)
