# The Allan deviation and the noise spectral density of 10^6 readings.
add_executable(bench_noise_spectra bench_noise_spectra.cpp)
target_link_libraries(bench_noise_spectra PRIVATE veltar_record)
veltar_warnings(bench_noise_spectra)

# The noise sweep against veltar-sim as a child process: wall time against
# the conversions' own time.
veltar_simulator_bench(bench_sweep veltar_recorder veltar_link_wsp32 veltar_sim_core Qt6::Core)
