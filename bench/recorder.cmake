# veltar-log against veltar-sim (both child processes, 19200-baud pacing):
# rate kept, interval between rows, overruns and the recorder's CPU.
add_executable(bench_veltar_log bench_veltar_log.cpp)
target_include_directories(bench_veltar_log PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_veltar_log PRIVATE veltar_sim_core veltar_recorder)
target_compile_definitions(bench_veltar_log PRIVATE VELTAR_SIM_PATH="$<TARGET_FILE:veltar-sim>"
                                                    VELTAR_LOG_PATH="$<TARGET_FILE:veltar-log>")
add_dependencies(bench_veltar_log veltar-sim veltar-log)
veltar_warnings(bench_veltar_log)
