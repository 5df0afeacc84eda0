# A short fuzzing run of quillix's filter (the pipeline's own tests are unit
# tests, tests/CMakeLists.txt).
if(NOT TARGET quillix)
  return()
endif()

# A few seconds of fuzzing the filter (libFuzzer, see add_fuzz_target).
add_fuzz_target(quillix_fuzz
  SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/quillix_fuzz.cpp ${CMAKE_SOURCE_DIR}/host/pipeline/command_replay.cpp ${QUILLIX_SOURCES}
          ${EMULATED_SOURCES}
  ARGS -runs=2000 -max_len=600 -len_control=0)
