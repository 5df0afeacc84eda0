# build/bin/quillix: the printer filter as a Linux pipeline.
#
# It prints every byte through interrupt 17h, so its speed is that of the
# call chain from the pipeline through the filter into the BIOS printer
# service. The chain crosses the program, machine and emulated-PC code, so
# the pipeline is linked with link-time optimisation, which inlines across
# those borders: the filter's and the machine's libraries hold the compiler's
# intermediate code beside their machine code (fat objects), and every other
# program links their machine code (-fno-lto, in CMakeLists.txt). The sanitizer build, which
# runs the pipeline for what it prints and not for its speed, links it as
# usual.
if(TARGET quillix_program)
  add_executable(quillix host/quillix_main.cpp)
  target_compile_options(quillix PRIVATE ${KZ_WARNINGS})
  target_link_libraries(quillix PRIVATE quillix_program machine_emulated)
  if(NOT KZ_SANITIZE)
    set(KZ_FAT_LTO -flto=auto -ffat-lto-objects)
    target_compile_options(quillix_program PRIVATE ${KZ_FAT_LTO})
    target_compile_options(machine_emulated PRIVATE ${KZ_FAT_LTO})
    target_compile_options(quillix PRIVATE -flto=auto)
    get_target_property(link_options quillix LINK_OPTIONS)
    list(REMOVE_ITEM link_options -fno-lto)
    set_target_properties(quillix PROPERTIES LINK_OPTIONS "${link_options};-flto=auto")
  endif()
endif()
