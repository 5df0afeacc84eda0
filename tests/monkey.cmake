# The key fuzzer: kz whole on the emulated PC, its keys from libFuzzer
# (tests/fuzz/kz_monkey_fuzz.cpp). The program and runtime sources are
# compiled with their static data in sections of their own
# (tests/fuzz/program_sections.h), which the fuzzer lays back before every
# run. `make fuzz` runs it for longer; ctest plays the starting corpus and a
# few hundred more inputs. It has the sanitizers built in.

# The starting corpus: the keys of the session tests and the demonstrations.
add_executable(monkey_corpus EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/fuzz/monkey_corpus.cpp)
target_compile_options(monkey_corpus PRIVATE ${KZ_TEST_OPTIONS})
target_link_libraries(monkey_corpus PRIVATE harness kz_program machine_emulated)
set(MONKEY_CORPUS ${CMAKE_BINARY_DIR}/monkey-corpus)
add_custom_command(
  OUTPUT ${MONKEY_CORPUS}/.made
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${MONKEY_CORPUS}
  COMMAND monkey_corpus corpus ${MONKEY_CORPUS} ${SESSION_TEST_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${MONKEY_CORPUS}/.made
  DEPENDS monkey_corpus ${SESSION_TEST_SOURCES}
  COMMENT "Writing the key fuzzer's starting corpus"
  VERBATIM)
add_custom_target(monkey_corpus_files DEPENDS ${MONKEY_CORPUS}/.made)

if(NOT FUZZ_CLANG)
  add_test(NAME kz_monkey_fuzz COMMAND ${CMAKE_COMMAND} -E echo "skipped: clang++ (libFuzzer) is not installed")
  return()
endif()

# The program and runtime objects are those every fuzz target of kz shares
# (fuzz_program_objects), whose static data the fuzzer lays back.
fuzz_program_objects(MONKEY_OBJECTS)
foreach(source ${EMULATED_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/program_image.cpp
               ${CMAKE_SOURCE_DIR}/tests/harness/monkey_keys.cpp ${CMAKE_SOURCE_DIR}/tests/harness/monkey_drives.cpp
               ${CMAKE_SOURCE_DIR}/tests/harness/temp_folder.cpp)
  fuzz_object(${source} object)
  list(APPEND MONKEY_OBJECTS ${object})
endforeach()
fuzz_object(${CMAKE_SOURCE_DIR}/tests/fuzz/kz_monkey_fuzz.cpp object VARIANT monkey
            FLAGS -DKZ_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
list(APPEND MONKEY_OBJECTS ${object})

set(MONKEY_BINARY ${CMAKE_BINARY_DIR}/bin/kz_monkey_fuzz)
add_custom_command(
  OUTPUT ${MONKEY_BINARY}
  COMMAND ${FUZZ_CLANG} ${FUZZ_FLAGS} -fsanitize=fuzzer ${MONKEY_OBJECTS} -o ${MONKEY_BINARY}
  DEPENDS ${MONKEY_OBJECTS}
  COMMENT "Linking the key fuzzer"
  VERBATIM)
add_custom_target(kz_monkey_fuzz DEPENDS ${MONKEY_BINARY} monkey_corpus_files)
add_dependencies(fuzz_targets kz_monkey_fuzz)

# New inputs go to a folder of the test's own, so that the corpus stays as made.
add_test(NAME kz_monkey_fuzz
         COMMAND sh -c "rm -rf monkey-new && mkdir monkey-new && exec \"$0\" -seed=1 -runs=600 -max_len=400 -timeout=20 -dict=\"$2\" -print_final_stats=1 monkey-new \"$1\""
                 ${MONKEY_BINARY} ${MONKEY_CORPUS} ${CMAKE_SOURCE_DIR}/tests/fuzz/kz_monkey.dict)
set_tests_properties(kz_monkey_fuzz PROPERTIES COST ${KZ_SLOW_TEST_COST})
