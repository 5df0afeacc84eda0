# make bench-dos: kz's copy, view, search and folder read against COPY, TYPE
# and DIR in the same DOSBox run.
if(TARGET dosbox_support)
  add_executable(dos_speed ${CMAKE_SOURCE_DIR}/bench/dos_speed.cpp)
  target_compile_options(dos_speed PRIVATE ${KZ_WARNINGS})
  target_link_libraries(dos_speed PRIVATE dosbox_support)
endif()
