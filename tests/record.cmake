# Tests of keeping readings: rows from ticks, the CSV file, the sidecar, the
# noise figures, settling, the Allan deviation and the noise density.
set(record_tests test_allan_deviation test_csv_format test_csv_writer test_noise_density
                 test_noise_figures test_noise_run test_recording test_rotating_csv_output
                 test_settling_rule test_sidecar test_span_figures test_tick_recording)
# The rotation's full-disk tests limit file sizes in a child process: POSIX only.
if(WIN32)
    list(REMOVE_ITEM record_tests test_rotating_csv_output)
endif()
foreach(target IN LISTS record_tests)
    add_executable(${target} ${target}.cpp)
    target_link_libraries(${target} PRIVATE veltar_record veltar_test_support GTest::gtest_main)
    veltar_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endforeach()

# veltar-log: its command line in process, and the program itself against the
# simulator on a pseudo-terminal.
add_executable(test_recorder_options test_recorder_options.cpp)
target_link_libraries(test_recorder_options PRIVATE veltar_recorder veltar_test_support
                                                    GTest::gtest_main)
veltar_warnings(test_recorder_options)
gtest_discover_tests(test_recorder_options DISCOVERY_TIMEOUT 60)

if(NOT TARGET veltar_sim_core)
    return()
endif()
add_executable(test_veltar_log test_veltar_log.cpp)
target_link_libraries(test_veltar_log PRIVATE veltar_test_support veltar_sim_core
                                              GTest::gtest_main)
target_compile_definitions(test_veltar_log PRIVATE VELTAR_LOG_PATH="$<TARGET_FILE:veltar-log>")
add_dependencies(test_veltar_log veltar-log)
veltar_warnings(test_veltar_log)
gtest_discover_tests(test_veltar_log DISCOVERY_TIMEOUT 60)
