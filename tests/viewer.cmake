# A few seconds of fuzzing the viewer's line index and line fetch (libFuzzer,
# see add_fuzz_target).
add_fuzz_target(viewer_index_fuzz
  SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/viewer_index_fuzz.cpp ${KZ_SOURCES} ${RUNTIME_SOURCES} ${EMULATED_SOURCES}
  ARGS -runs=1500 -max_len=3000 -len_control=0)
