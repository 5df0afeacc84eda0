# build/bin/quillix: the printer filter as a Linux pipeline. It prints
# through interrupt 17h: what the filter did before in the same state, with
# a character between commands or with commands, is replayed
# (host/pipeline/command_replay.h), so that few characters take the call chain from
# the pipeline through the filter into the BIOS printer service one by one.
if(TARGET quillix_program)
  foreach(v "" ${KZ_EXTRA_VARIANTS})
    # The replay of commands (host/pipeline/command_replay.h), which tests use too.
    add_library(quillix_replay${v} STATIC ${CMAKE_SOURCE_DIR}/host/pipeline/command_replay.cpp)
    target_compile_options(quillix_replay${v} PRIVATE ${KZ_WARNINGS})
    kz_variant_target(quillix_replay${v} "${v}")
    target_link_libraries(quillix_replay${v} PUBLIC quillix_program${v} machine_emulated${v})
    add_executable(quillix${v} host/pipeline/quillix_main.cpp)
    target_compile_options(quillix${v} PRIVATE ${KZ_WARNINGS})
    kz_variant_target(quillix${v} "${v}")
    target_link_libraries(quillix${v} PRIVATE quillix_replay${v})
  endforeach()
  # The C++ library's few pieces that quillix uses are linked in, as kz's
  # are: loading the shared one and resolving its symbols would take longer
  # than the filter's own start, and its pages would be most of what the
  # process holds. (Not in the sanitizers' variant, whose run-time brings its own.)
  target_link_options(quillix PRIVATE -static-libstdc++ -static-libgcc)
endif()
