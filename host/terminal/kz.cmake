# build/bin/kz: kz on the emulated PC in the terminal, on ncursesw.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)

# Where kz looks for its help file when none is installed beside it
# (host/terminal/help_fallback.h): the source tree's for every program of this build.
add_library(kz_help_source STATIC ${CMAKE_SOURCE_DIR}/host/terminal/help_fallback.cpp)
target_include_directories(kz_help_source PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(kz_help_source PRIVATE ${KZ_WARNINGS})
target_compile_definitions(kz_help_source PRIVATE KZ_HELP_FALLBACK_DIR="${CMAKE_SOURCE_DIR}/data")

foreach(v "" ${KZ_EXTRA_VARIANTS})
  # Everything of the front end but its main, so that tests reach the pieces.
  add_library(kz_terminal${v} STATIC
    ${CMAKE_SOURCE_DIR}/host/terminal/kz_setup.cpp
    ${CMAKE_SOURCE_DIR}/host/terminal/kz_terminal.cpp
    ${CMAKE_SOURCE_DIR}/host/terminal/real_clock.cpp
    ${CMAKE_SOURCE_DIR}/host/terminal/terminal_printer.cpp
    ${CMAKE_SOURCE_DIR}/host/terminal/terminal_keys.cpp
    ${CMAKE_SOURCE_DIR}/host/terminal/terminal_restore.cpp
    ${CMAKE_SOURCE_DIR}/host/terminal/terminal_run.cpp
    ${CMAKE_SOURCE_DIR}/host/terminal/terminal_frame.cpp
    ${CMAKE_SOURCE_DIR}/host/terminal/terminal_screen.cpp)
  target_include_directories(kz_terminal${v} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(kz_terminal${v} PRIVATE ${KZ_WARNINGS})
  kz_variant_target(kz_terminal${v} "${v}")
  target_link_libraries(kz_terminal${v} PUBLIC machine_emulated${v} PkgConfig::NCURSESW kz_help_source)

  add_executable(kz${v} ${CMAKE_SOURCE_DIR}/host/terminal/kz_main.cpp)
  target_compile_options(kz${v} PRIVATE ${KZ_WARNINGS})
  kz_variant_target(kz${v} "${v}")
  target_link_libraries(kz${v} PRIVATE kz_terminal${v} kz_program${v})
endforeach()

# The C++ library's few pieces that kz uses are linked in: the dynamic
# linker would otherwise resolve some two thousand of its symbols at every
# start, a millisecond of the start-up's eight. (Not in the sanitizers'
# variant, whose run-time brings its own.)
target_link_options(kz PRIVATE -static-libstdc++ -static-libgcc)

# package/kz: the Debian package's kz, the same objects as bin/kz but for
# the help file's fallback, /usr/share/kz, since the package has no source
# tree. Its own object comes before the libraries, so the linker never takes
# the source tree's from kz_help_source.
add_library(kz_help_installed OBJECT ${CMAKE_SOURCE_DIR}/host/terminal/help_fallback.cpp)
target_include_directories(kz_help_installed PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(kz_help_installed PRIVATE ${KZ_WARNINGS})
target_compile_definitions(kz_help_installed PRIVATE KZ_HELP_FALLBACK_DIR="/usr/share/kz")
add_executable(kz_deb ${CMAKE_SOURCE_DIR}/host/terminal/kz_main.cpp $<TARGET_OBJECTS:kz_help_installed>)
target_compile_options(kz_deb PRIVATE ${KZ_WARNINGS})
target_link_libraries(kz_deb PRIVATE kz_terminal kz_program)
set_target_properties(kz_deb PROPERTIES OUTPUT_NAME kz RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/package)
target_link_options(kz_deb PRIVATE -static-libstdc++ -static-libgcc)
