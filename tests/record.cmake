# Tests of keeping readings: rows from ticks, the CSV file, the sidecar and
# the noise figures.
foreach(target test_csv_format test_csv_writer test_noise_figures test_sidecar
               test_tick_recording)
    add_executable(${target} ${target}.cpp)
    target_link_libraries(${target} PRIVATE veltar_record veltar_test_support GTest::gtest_main)
    veltar_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endforeach()
