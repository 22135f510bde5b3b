# veltar-log publishing to a local broker against veltar-sim (child
# processes, 19200-baud pacing): rate, the publisher's extra CPU, the time
# from a row to a subscriber, and the rows lost with the broker away.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
add_executable(bench_publish bench_publish.cpp)
target_include_directories(bench_publish PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_publish PRIVATE veltar_sim_core veltar_record PkgConfig::BENCH_MOSQUITTO)
target_compile_definitions(bench_publish PRIVATE VELTAR_SIM_PATH="$<TARGET_FILE:veltar-sim>"
                                                 VELTAR_LOG_PATH="$<TARGET_FILE:veltar-log>")
add_dependencies(bench_publish veltar-sim veltar-log)
veltar_warnings(bench_publish)
