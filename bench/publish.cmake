# veltar-log publishing to a local broker against veltar-sim (child
# processes, 19200-baud pacing): rate, the publisher's extra CPU, the time
# from a row to a subscriber, and the rows lost with the broker away.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
veltar_simulator_bench(bench_publish veltar_sim_core veltar_record PkgConfig::BENCH_MOSQUITTO)
target_compile_definitions(bench_publish PRIVATE VELTAR_LOG_PATH="$<TARGET_FILE:veltar-log>")
add_dependencies(bench_publish veltar-log)
