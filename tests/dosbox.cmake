# The DOSBox suite: the real PC's programs (make dos puts them in KZ_DOS_DIR)
# run under DOSBox and are compared with the emulated PC and the host
# filter. The shipped variant runs it; the sanitizers' variant has nothing
# to add.
set(KZ_DOS_DIR "${CMAKE_SOURCE_DIR}/build/dos" CACHE PATH "Where make dos puts KZ.EXE, QUILLIX.COM and the DOS tools")
set(KZ_DIST_DIR "${CMAKE_SOURCE_DIR}/build/dist" CACHE PATH "Where make dist puts kz.zip, kz.img and the Debian package")

# One file per scenario (*_scenario.cpp); the rest runs DOSBox and
# compares, for the scenarios and for bench/dos_figures.
file(GLOB DOSBOX_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dosbox/*_scenario.cpp)
file(GLOB DOSBOX_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dosbox/*.cpp)
list(REMOVE_ITEM DOSBOX_SUPPORT ${DOSBOX_SCENARIOS})
# quillix's scenarios compare with the host filter, and wait for it.
if(NOT TARGET quillix)
  list(FILTER DOSBOX_SCENARIOS EXCLUDE REGEX "/quillix_[^/]*$")
endif()
add_library(dosbox_support STATIC ${DOSBOX_SUPPORT})
target_compile_options(dosbox_support PRIVATE ${KZ_TEST_OPTIONS})
kz_test_headers(dosbox_support)
target_compile_definitions(dosbox_support PRIVATE KZ_DOS_PROGRAMS="${KZ_DOS_DIR}" KZ_DIST_PACKAGES="${KZ_DIST_DIR}")
target_link_libraries(dosbox_support PUBLIC ${SESSION_LIBS} GTest::gtest)

add_executable(dosbox_tests ${DOSBOX_SCENARIOS})
target_compile_options(dosbox_tests PRIVATE ${KZ_TEST_OPTIONS})
kz_test_headers(dosbox_tests)
target_compile_definitions(dosbox_tests PRIVATE KZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(dosbox_tests PRIVATE dosbox_support GTest::gtest_main)
if(TARGET quillix)
  target_compile_definitions(dosbox_tests PRIVATE HOST_QUILLIX="$<TARGET_FILE:quillix>")
  add_dependencies(dosbox_tests quillix)
endif()
gtest_discover_tests(dosbox_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS dosbox COST ${KZ_SLOW_TEST_COST})
