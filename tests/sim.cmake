# The unit simulator: its models, its faults over a pseudo-terminal, its
# options, and the program veltar-sim itself. POSIX only, as the simulator.
if(NOT TARGET veltar_sim_core)
    return()
endif()
add_executable(test_unit_simulator test_unit_simulator.cpp)
target_link_libraries(test_unit_simulator PRIVATE veltar_sim_core veltar_test_support
                                                  GTest::gtest_main)
target_compile_definitions(test_unit_simulator PRIVATE
    VELTAR_SIM_PROGRAM="$<TARGET_FILE:veltar-sim>")
add_dependencies(test_unit_simulator veltar-sim)
veltar_warnings(test_unit_simulator)
gtest_discover_tests(test_unit_simulator DISCOVERY_TIMEOUT 60)

# The converter in time (no pseudo-terminal: time is handed in).
add_executable(test_sim_converter test_sim_converter.cpp)
target_link_libraries(test_sim_converter PRIVATE veltar_sim_core GTest::gtest_main)
veltar_warnings(test_sim_converter)
gtest_discover_tests(test_sim_converter DISCOVERY_TIMEOUT 60)

# The simulator's noise found by the noise figures of a recording, through the
# poll cycle and libwsp32.
if(TARGET veltar_record)
    add_executable(test_simulated_noise_figures test_simulated_noise_figures.cpp
                                                link_test_main.cpp)
    target_link_libraries(test_simulated_noise_figures PRIVATE veltar_test_support veltar_record
                                                               veltar_link_wsp32 veltar_sim_core
                                                               Qt6::Core)
    veltar_warnings(test_simulated_noise_figures)
    gtest_discover_tests(test_simulated_noise_figures DISCOVERY_TIMEOUT 60)
endif()

# The configuration record as the link and the simulator each read it.
add_executable(test_record_readings test_record_readings.cpp)
target_link_libraries(test_record_readings PRIVATE veltar_sim_core veltar_link GTest::gtest_main)
veltar_warnings(test_record_readings)
gtest_discover_tests(test_record_readings DISCOVERY_TIMEOUT 60)

# The short time slice that veltar-sim and veltar-log ask for.
add_executable(test_short_time_slice test_short_time_slice.cpp)
target_link_libraries(test_short_time_slice PRIVATE veltar_time_slice GTest::gtest_main)
veltar_warnings(test_short_time_slice)
gtest_discover_tests(test_short_time_slice DISCOVERY_TIMEOUT 60)
