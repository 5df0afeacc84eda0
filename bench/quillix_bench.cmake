# make bench-quillix: the quillix pipeline against cat and tr on 100 MB inputs.
if(TARGET quillix)
  add_executable(quillix_bench ${CMAKE_SOURCE_DIR}/bench/quillix_bench.cpp)
  target_compile_options(quillix_bench PRIVATE ${KZ_WARNINGS})
endif()
