# Tests of kz in the terminal: the front end's pieces in-process, and whole
# runs of build/bin/kz (and of a small probe program) in a tmux session.
if(TARGET kz_terminal)
  add_library(terminal_unit_test_code OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/terminal/terminal_units_test.cpp
              ${CMAKE_CURRENT_SOURCE_DIR}/terminal/terminal_frame_test.cpp
              ${CMAKE_CURRENT_SOURCE_DIR}/terminal/terminal_printer_test.cpp
              ${CMAKE_CURRENT_SOURCE_DIR}/terminal/hostile_frame_test.cpp)
  target_compile_options(terminal_unit_test_code PRIVATE ${KZ_TEST_OPTIONS})
  target_link_libraries(terminal_unit_test_code PRIVATE harness PkgConfig::NCURSESW)

  foreach(v "" ${KZ_EXTRA_VARIANTS})
    add_executable(terminal_unit_tests${v} $<TARGET_OBJECTS:terminal_unit_test_code>)
    kz_variant_target(terminal_unit_tests${v} "${v}")
    target_link_libraries(terminal_unit_tests${v} PRIVATE harness kz_terminal${v} GTest::gtest_main)
    gtest_discover_tests(terminal_unit_tests${v} TEST_PREFIX "${KZ_TEST_PREFIX${v}}" DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 60)

    add_executable(kz_terminal_probe${v} ${CMAKE_CURRENT_SOURCE_DIR}/terminal/probe_main.cpp)
    target_compile_options(kz_terminal_probe${v} PRIVATE ${KZ_TEST_OPTIONS})
    kz_variant_target(kz_terminal_probe${v} "${v}")
    target_link_libraries(kz_terminal_probe${v} PRIVATE kz_terminal${v})

    add_executable(kz_fast_clock${v} ${CMAKE_CURRENT_SOURCE_DIR}/terminal/fast_clock_main.cpp)
    target_compile_options(kz_fast_clock${v} PRIVATE ${KZ_TEST_OPTIONS})
    kz_variant_target(kz_fast_clock${v} "${v}")
    target_link_libraries(kz_fast_clock${v} PRIVATE kz_terminal${v} kz_program${v})

    add_executable(kz_stepped_clock${v} ${CMAKE_CURRENT_SOURCE_DIR}/terminal/stepped_clock_main.cpp)
    target_compile_options(kz_stepped_clock${v} PRIVATE ${KZ_TEST_OPTIONS})
    kz_variant_target(kz_stepped_clock${v} "${v}")
    target_link_libraries(kz_stepped_clock${v} PRIVATE kz_terminal${v} kz_program${v})

    add_executable(kz_terminal_memory_stop${v} ${CMAKE_CURRENT_SOURCE_DIR}/terminal/memory_stop_main.cpp)
    target_compile_options(kz_terminal_memory_stop${v} PRIVATE ${KZ_TEST_OPTIONS})
    kz_variant_target(kz_terminal_memory_stop${v} "${v}")
    target_link_libraries(kz_terminal_memory_stop${v} PRIVATE kz_terminal${v} test_programs${v})
  endforeach()

  # Each script prints SKIP and returns 77 when tmux is missing; a kz that
  # shows no browser screen fails, with the pane (a sanitizer's report).
  file(GLOB TERMINAL_SESSION_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/terminal/*_test.sh)
  foreach(script ${TERMINAL_SESSION_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    # The tour is timed by kz's ticks: its tests play it on a clock that
    # moves only when the script says so, screen by screen.
    set(program kz)
    set(cost ${KZ_SLOW_TEST_COST})
    if(name STREQUAL "kz_tour_test" OR name STREQUAL "kz_demo_test")
      set(program kz_stepped_clock)
    endif()
    # Each variant's run: its kz, probe, quillix and memory stop beside
    # each other, where the scripts look for them.
    foreach(v "" ${KZ_EXTRA_VARIANTS})
      set(test ${KZ_TEST_PREFIX${v}}terminal.${name})
      # The printer's time-out is also seen on the fast clock.
      set(extra "")
      if(name STREQUAL "kz_printer_test")
        set(extra $<TARGET_FILE:kz_fast_clock${v}>)
      endif()
      add_test(NAME ${test}
               COMMAND bash ${script} $<TARGET_FILE:${program}${v}> $<TARGET_FILE:kz_terminal_probe${v}>
                       ${CMAKE_SOURCE_DIR} ${extra})
      set_tests_properties(${test} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 COST ${cost})
    endforeach()
  endforeach()
endif()
