# The launcher that times a filter's whole run and reads its peak memory
# (bench/bench.py's quillix rows). Static, so that its own pages do not
# raise the peak that the child inherits until its exec.
add_executable(process_figures ${CMAKE_SOURCE_DIR}/bench/process_figures.cpp)
target_compile_options(process_figures PRIVATE ${KZ_WARNINGS})
target_link_options(process_figures PRIVATE -static)
