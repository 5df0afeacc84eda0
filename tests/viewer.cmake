# A short fuzzing run of the viewer's line index and line fetch, built with
# clang++ (libFuzzer) outside the g++ build, as the quillix target is. It has
# the sanitizers built in, so the sanitizer build does not run it again.
if(KZ_SANITIZE)
  return()
endif()
find_program(VIEWER_FUZZ_CLANG NAMES clang++ clang++-14)
if(NOT VIEWER_FUZZ_CLANG)
  add_test(NAME viewer_index_fuzz COMMAND ${CMAKE_COMMAND} -E echo "skipped: clang++ (libFuzzer) is not installed")
  return()
endif()

set(VIEWER_FUZZ ${CMAKE_BINARY_DIR}/bin/viewer_index_fuzz)
set(VIEWER_FUZZ_SOURCES ${CMAKE_SOURCE_DIR}/tests/fuzz/viewer_index_fuzz.cpp ${KZ_SOURCES} ${RUNTIME_SOURCES}
    ${EMULATED_SOURCES})
file(GLOB_RECURSE VIEWER_FUZZ_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kz/*.h ${CMAKE_SOURCE_DIR}/runtime/*.h
     ${CMAKE_SOURCE_DIR}/machine/*.h)
add_custom_command(
  OUTPUT ${VIEWER_FUZZ}
  COMMAND ${VIEWER_FUZZ_CLANG} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
          -fno-sanitize=alignment -fno-sanitize-recover=all -I${CMAKE_SOURCE_DIR}
          ${VIEWER_FUZZ_SOURCES} -o ${VIEWER_FUZZ}
  DEPENDS ${VIEWER_FUZZ_SOURCES} ${VIEWER_FUZZ_HEADERS}
  COMMENT "Building the viewer index fuzz target with clang++"
  VERBATIM)
add_custom_target(viewer_index_fuzz ALL DEPENDS ${VIEWER_FUZZ})
add_test(NAME viewer_index_fuzz
         COMMAND ${VIEWER_FUZZ} -seed=1 -runs=1500 -max_len=3000 -len_control=0 -print_final_stats=1)
