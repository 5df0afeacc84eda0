# Tests of kz in the terminal: the front end's pieces in-process, and whole
# runs of build/bin/kz (and of a small probe program) in a tmux session.
if(TARGET kz_terminal)
  add_executable(terminal_unit_tests ${CMAKE_CURRENT_SOURCE_DIR}/terminal/terminal_units_test.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/terminal/terminal_frame_test.cpp)
  target_compile_options(terminal_unit_tests PRIVATE ${KZ_TEST_OPTIONS})
  target_link_libraries(terminal_unit_tests PRIVATE kz_terminal harness GTest::gtest_main)
  gtest_discover_tests(terminal_unit_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

  add_executable(kz_terminal_probe ${CMAKE_CURRENT_SOURCE_DIR}/terminal/probe_main.cpp)
  target_compile_options(kz_terminal_probe PRIVATE ${KZ_TEST_OPTIONS})
  target_link_libraries(kz_terminal_probe PRIVATE kz_terminal)

  add_executable(kz_fast_clock ${CMAKE_CURRENT_SOURCE_DIR}/terminal/fast_clock_main.cpp)
  target_compile_options(kz_fast_clock PRIVATE ${KZ_TEST_OPTIONS})
  target_link_libraries(kz_fast_clock PRIVATE kz_terminal kz_program)

  add_executable(kz_terminal_memory_stop ${CMAKE_CURRENT_SOURCE_DIR}/terminal/memory_stop_main.cpp)
  target_compile_options(kz_terminal_memory_stop PRIVATE ${KZ_TEST_OPTIONS})
  target_link_libraries(kz_terminal_memory_stop PRIVATE kz_terminal test_programs)

  # Each script prints SKIP and returns 77 when tmux is missing (or, for
  # kz's sessions, when kz has no browser screen yet).
  file(GLOB TERMINAL_SESSION_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/terminal/*_test.sh)
  foreach(script ${TERMINAL_SESSION_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    # The tour is timed by kz's ticks: it plays on a clock five times as
    # fast as the real one, and its search still comes some twenty seconds in.
    set(program kz)
    set(cost ${KZ_SLOW_TEST_COST})
    if(name STREQUAL "kz_tour_test")
      set(program kz_fast_clock)
      set(cost ${KZ_LONG_TEST_COST})
    endif()
    add_test(NAME terminal.${name}
             COMMAND bash ${script} $<TARGET_FILE:${program}> $<TARGET_FILE:kz_terminal_probe> ${CMAKE_SOURCE_DIR})
    set_tests_properties(terminal.${name} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77 COST ${cost})
  endforeach()
endif()
