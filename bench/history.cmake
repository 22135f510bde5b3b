# The history window against the paced simulator: CPU beside the main window
# alone, the chart's repaint with a day of rows, and the peak memory.
veltar_simulator_bench(bench_history veltar_ui veltar_link_wsp32 veltar_sim_core)
