# build/bin/kz: kz on the emulated PC in the terminal, on ncursesw.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)

# Everything of the front end but its main, so that tests reach the pieces.
add_library(kz_terminal STATIC
  ${CMAKE_SOURCE_DIR}/host/cp437.cpp
  ${CMAKE_SOURCE_DIR}/host/kz_setup.cpp
  ${CMAKE_SOURCE_DIR}/host/kz_terminal.cpp
  ${CMAKE_SOURCE_DIR}/host/real_clock.cpp
  ${CMAKE_SOURCE_DIR}/host/terminal_printer.cpp
  ${CMAKE_SOURCE_DIR}/host/terminal_keys.cpp
  ${CMAKE_SOURCE_DIR}/host/terminal_restore.cpp
  ${CMAKE_SOURCE_DIR}/host/terminal_run.cpp
  ${CMAKE_SOURCE_DIR}/host/terminal_frame.cpp
  ${CMAKE_SOURCE_DIR}/host/terminal_screen.cpp)
target_include_directories(kz_terminal PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(kz_terminal PRIVATE ${KZ_WARNINGS})
# Where kz looks for its help file when none is installed beside it: the
# source tree's, except in the Debian package, which has no source tree.
set(KZ_HELP_FALLBACK_DIR "${CMAKE_SOURCE_DIR}/data" CACHE PATH "The help file's folder when none is installed beside kz")
target_compile_definitions(kz_terminal PRIVATE KZ_SOURCE_DATA_DIR="${KZ_HELP_FALLBACK_DIR}")
target_link_libraries(kz_terminal PUBLIC machine_emulated PkgConfig::NCURSESW)

add_executable(kz ${CMAKE_SOURCE_DIR}/host/kz_main.cpp)
target_compile_options(kz PRIVATE ${KZ_WARNINGS})
target_link_libraries(kz PRIVATE kz_terminal kz_program)
# The C++ library's few pieces that kz uses are linked in: the dynamic
# linker would otherwise resolve some two thousand of its symbols at every
# start, a millisecond of the start-up's eight. (Not under the sanitizers,
# which bring their own run-time.)
if(NOT KZ_SANITIZE)
  target_link_options(kz PRIVATE -static-libstdc++ -static-libgcc)
endif()
