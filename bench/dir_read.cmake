# The directory read benchmark: a table's worth of search first and next
# over a large host folder, against `ls -f` on the same folder. Run it with
# `make bench-dir`.
add_executable(dir_read_bench ${CMAKE_SOURCE_DIR}/bench/dir_read.cpp)
target_compile_options(dir_read_bench PRIVATE ${KZ_WARNINGS})
target_link_libraries(dir_read_bench PRIVATE machine_emulated)
