# The Allan deviation and the noise spectral density of 10^6 readings.
add_executable(bench_noise_spectra bench_noise_spectra.cpp)
target_link_libraries(bench_noise_spectra PRIVATE veltar_record)
veltar_warnings(bench_noise_spectra)
