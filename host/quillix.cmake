# build/bin/quillix: the printer filter as a Linux pipeline. It prints
# through interrupt 17h: what the filter did before in the same state, with
# a character between commands or with commands, is replayed
# (host/command_replay.h), so that few characters take the call chain from
# the pipeline through the filter into the BIOS printer service one by one.
if(TARGET quillix_program)
  # The replay of commands (host/command_replay.h), which tests use too.
  add_library(quillix_replay STATIC ${CMAKE_SOURCE_DIR}/host/command_replay.cpp)
  target_compile_options(quillix_replay PRIVATE ${KZ_WARNINGS})
  target_link_libraries(quillix_replay PUBLIC quillix_program machine_emulated)
  add_executable(quillix host/quillix_main.cpp)
  target_compile_options(quillix PRIVATE ${KZ_WARNINGS})
  target_link_libraries(quillix PRIVATE quillix_replay)
endif()
