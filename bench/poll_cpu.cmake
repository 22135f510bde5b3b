# The main window's CPU while polling the paced simulator, side by side with a
# bare window of the same widgets and timer.
add_executable(bench_poll_cpu bench_poll_cpu.cpp)
target_link_libraries(bench_poll_cpu PRIVATE veltar_ui veltar_link_wsp32 veltar_sim_core)
target_include_directories(bench_poll_cpu PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_poll_cpu PRIVATE VELTAR_SIM_PATH="$<TARGET_FILE:veltar-sim>")
add_dependencies(bench_poll_cpu veltar-sim)
veltar_warnings(bench_poll_cpu)
