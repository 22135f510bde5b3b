# The history window against the paced simulator: CPU beside the main window
# alone, the chart's repaint with a day of rows, and the peak memory.
veltar_simulator_bench(bench_history veltar_ui veltar_link_wsp32 veltar_sim_core)

# One tick of the history window in process: the figures, histograms and
# plots apart from the chart, and the whole window, per tick.
add_executable(bench_history_tick bench_history_tick.cpp)
target_link_libraries(bench_history_tick PRIVATE veltar_ui)
target_include_directories(bench_history_tick PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
veltar_warnings(bench_history_tick)
