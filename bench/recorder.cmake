# veltar-log against veltar-sim (both child processes, 19200-baud pacing):
# rate kept, interval between rows, overruns and the recorder's CPU.
veltar_simulator_bench(bench_veltar_log veltar_sim_core veltar_recorder)
target_compile_definitions(bench_veltar_log PRIVATE VELTAR_LOG_PATH="$<TARGET_FILE:veltar-log>")
add_dependencies(bench_veltar_log veltar-log)
# Where the recorder's slot goes: the parts of a poll tick on its schedule.
veltar_simulator_bench(bench_tick_spread veltar_link_wsp32 veltar_sim_core veltar_recorder Qt6::Core)
