# Tests of quillix beyond the in-process units: the pipeline run as a
# process, and a short fuzzing run of the filter.
if(NOT TARGET quillix)
  return()
endif()

target_compile_definitions(unit_tests PRIVATE QUILLIX_PIPELINE="$<TARGET_FILE:quillix>")
add_dependencies(unit_tests quillix)

# The fuzz target needs libFuzzer, which comes with clang; it is built with
# clang++ outside the g++ build and runs for a few seconds under ctest. It
# has the sanitizers built in, so the sanitizer build does not run it again.
if(KZ_SANITIZE)
  return()
endif()
find_program(QUILLIX_FUZZ_CLANG NAMES clang++ clang++-14)
if(NOT QUILLIX_FUZZ_CLANG)
  message(STATUS "clang++ not found: the quillix fuzz target is skipped")
  add_test(NAME quillix_fuzz COMMAND ${CMAKE_COMMAND} -E echo "skipped: clang++ (libFuzzer) is not installed")
  return()
endif()

set(QUILLIX_FUZZ ${CMAKE_BINARY_DIR}/bin/quillix_fuzz)
set(QUILLIX_FUZZ_SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/quillix_fuzz.cpp ${QUILLIX_SOURCES} ${EMULATED_SOURCES})
file(GLOB QUILLIX_FUZZ_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/quillix/*.h ${CMAKE_SOURCE_DIR}/machine/*.h
     ${CMAKE_SOURCE_DIR}/machine/emulated/*.h ${CMAKE_SOURCE_DIR}/host/images.h)
add_custom_command(
  OUTPUT ${QUILLIX_FUZZ}
  COMMAND ${QUILLIX_FUZZ_CLANG} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
          -fno-sanitize=alignment -fno-sanitize-recover=all -I${CMAKE_SOURCE_DIR}
          ${QUILLIX_FUZZ_SOURCES} -o ${QUILLIX_FUZZ}
  DEPENDS ${QUILLIX_FUZZ_SOURCES} ${QUILLIX_FUZZ_HEADERS}
  COMMENT "Building the quillix fuzz target with clang++"
  VERBATIM)
add_custom_target(quillix_fuzz ALL DEPENDS ${QUILLIX_FUZZ})
add_test(NAME quillix_fuzz
         COMMAND ${QUILLIX_FUZZ} -seed=1 -runs=2000 -max_len=600 -len_control=0 -print_final_stats=1)
