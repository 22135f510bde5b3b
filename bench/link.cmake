# The poll cycle's tick and bring-up through libwsp32 against veltar-sim (a
# child process at 19200-baud pacing), against wire time, and the front end's
# own CPU time per tick.
add_executable(bench_poll_tick bench_poll_tick.cpp)
target_link_libraries(bench_poll_tick PRIVATE veltar_link_wsp32 veltar_sim_core Qt6::Core)
target_include_directories(bench_poll_tick PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_poll_tick PRIVATE VELTAR_SIM_PATH="$<TARGET_FILE:veltar-sim>")
add_dependencies(bench_poll_tick veltar-sim)
veltar_warnings(bench_poll_tick)
