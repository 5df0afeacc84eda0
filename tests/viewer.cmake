# A few seconds of fuzzing the viewer's line index and line fetch (libFuzzer,
# see add_fuzz_target).
file(GLOB_RECURSE VIEWER_FUZZ_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kz/*.h ${CMAKE_SOURCE_DIR}/runtime/*.h
     ${CMAKE_SOURCE_DIR}/machine/*.h)
add_fuzz_target(viewer_index_fuzz
  SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/viewer_index_fuzz.cpp ${KZ_SOURCES} ${RUNTIME_SOURCES} ${EMULATED_SOURCES}
  HEADERS ${VIEWER_FUZZ_HEADERS}
  ARGS -runs=1500 -max_len=3000 -len_control=0)
