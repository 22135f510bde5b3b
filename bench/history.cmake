# The history window against the paced simulator: CPU beside the main window
# alone, the chart's repaint with a day of rows, and the peak memory.
add_executable(bench_history bench_history.cpp)
target_link_libraries(bench_history PRIVATE veltar_ui veltar_link_wsp32 veltar_sim_core)
target_include_directories(bench_history PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_history PRIVATE VELTAR_SIM_PATH="$<TARGET_FILE:veltar-sim>")
add_dependencies(bench_history veltar-sim)
veltar_warnings(bench_history)
