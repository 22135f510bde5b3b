# A long run of the program with the history window open and a recording
# going, against veltar-sim with random faults: memory, CPU, rows and ticks.
add_executable(bench_long_run bench_long_run.cpp)
target_link_libraries(bench_long_run PRIVATE veltar_ui veltar_link_wsp32 veltar_sim_core)
target_include_directories(bench_long_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_long_run PRIVATE VELTAR_SIM_PATH="$<TARGET_FILE:veltar-sim>")
add_dependencies(bench_long_run veltar-sim)
veltar_warnings(bench_long_run)
