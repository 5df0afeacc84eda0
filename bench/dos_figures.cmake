# make bench-dos: the real PC's program sizes, quillix's resident size and
# kz's memory_available at start under DOSBox.
if(TARGET dosbox_support)
  add_executable(dos_figures ${CMAKE_SOURCE_DIR}/bench/dos_figures.cpp)
  target_compile_options(dos_figures PRIVATE ${KZ_WARNINGS})
  target_link_libraries(dos_figures PRIVATE dosbox_support)
endif()
