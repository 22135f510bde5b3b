# The poll cycle's tick and bring-up through libwsp32 against veltar-sim (a
# child process at 19200-baud pacing), against wire time, and the front end's
# own CPU time per tick.
veltar_simulator_bench(bench_poll_tick veltar_link_wsp32 veltar_sim_core Qt6::Core)
