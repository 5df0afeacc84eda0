# Tests of quillix beyond the in-process units: the pipeline run as a
# process, and a short fuzzing run of the filter.
if(NOT TARGET quillix)
  return()
endif()

target_compile_definitions(unit_tests PRIVATE QUILLIX_PIPELINE="$<TARGET_FILE:quillix>")
target_link_libraries(unit_tests PRIVATE quillix_replay)
add_dependencies(unit_tests quillix)

# A few seconds of fuzzing the filter (libFuzzer, see add_fuzz_target).
add_fuzz_target(quillix_fuzz
  SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/quillix_fuzz.cpp ${CMAKE_SOURCE_DIR}/host/command_replay.cpp ${QUILLIX_SOURCES}
          ${EMULATED_SOURCES}
  ARGS -runs=2000 -max_len=600 -len_control=0)
