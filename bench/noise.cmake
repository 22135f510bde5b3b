# The Allan deviation and the noise spectral density of 10^6 readings.
add_executable(bench_noise_spectra bench_noise_spectra.cpp)
target_link_libraries(bench_noise_spectra PRIVATE veltar_record)
veltar_warnings(bench_noise_spectra)

# The noise sweep against veltar-sim as a child process: wall time against
# the conversions' own time.
add_executable(bench_sweep bench_sweep.cpp)
target_include_directories(bench_sweep PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_sweep PRIVATE veltar_recorder veltar_link_wsp32 veltar_sim_core Qt6::Core)
target_compile_definitions(bench_sweep PRIVATE VELTAR_SIM_PATH="$<TARGET_FILE:veltar-sim>")
add_dependencies(bench_sweep veltar-sim)
veltar_warnings(bench_sweep)
