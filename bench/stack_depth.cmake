# make bench-stack: kz's deepest stack use on the real PC, under DOSBox.
if(TARGET dosbox_support)
  add_executable(stack_depth ${CMAKE_SOURCE_DIR}/bench/stack_depth.cpp)
  target_compile_options(stack_depth PRIVATE ${KZ_WARNINGS})
  target_compile_definitions(stack_depth PRIVATE KZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(stack_depth PRIVATE dosbox_support)
endif()
