# A long run of the program with the history window open and a recording
# going, against veltar-sim with random faults: memory, CPU, rows and ticks.
veltar_simulator_bench(bench_long_run veltar_ui veltar_link_wsp32 veltar_sim_core)
