# build/bin/quillix: the printer filter as a Linux pipeline.
#
# It prints every byte through interrupt 17h, so its speed is that of the
# call chain from the pipeline through the filter into the BIOS printer
# service. The chain crosses the program, machine and emulated-PC code, so
# the pipeline has its own copy of them built with link-time optimisation,
# which inlines across those borders. The sanitizer build, which runs it for
# what it prints and not for its speed, links the libraries it has.
if(TARGET quillix_program)
  add_executable(quillix host/quillix_main.cpp)
  target_compile_options(quillix PRIVATE ${KZ_WARNINGS})
  if(KZ_SANITIZE)
    target_link_libraries(quillix PRIVATE quillix_program machine_emulated)
    return()
  endif()
  add_library(quillix_pipeline_program OBJECT ${QUILLIX_SOURCES})
  target_include_directories(quillix_pipeline_program PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(quillix_pipeline_program PRIVATE ${KZ_PROGRAM_FLAGS})
  add_library(quillix_pipeline_machine OBJECT ${EMULATED_SOURCES})
  target_include_directories(quillix_pipeline_machine PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(quillix_pipeline_machine PRIVATE ${KZ_WARNINGS})
  target_link_libraries(quillix PRIVATE quillix_pipeline_program quillix_pipeline_machine)
  set_target_properties(quillix quillix_pipeline_program quillix_pipeline_machine
                        PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
endif()
