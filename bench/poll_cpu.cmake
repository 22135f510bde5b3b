# The main window's CPU while polling the paced simulator, side by side with a
# bare window of the same widgets and timer.
veltar_simulator_bench(bench_poll_cpu veltar_ui veltar_link_wsp32 veltar_sim_core)
