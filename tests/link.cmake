# Tests of the device link: command set, measurement conversion, poll cycle.
add_executable(test_measurement test_measurement.cpp)
target_link_libraries(test_measurement PRIVATE veltar_test_support GTest::gtest_main)
veltar_warnings(test_measurement)
gtest_discover_tests(test_measurement DISCOVERY_TIMEOUT 60)

add_executable(test_command_set test_command_set.cpp)
target_link_libraries(test_command_set PRIVATE veltar_test_support GTest::gtest_main)
veltar_warnings(test_command_set)
gtest_discover_tests(test_command_set DISCOVERY_TIMEOUT 60)

add_executable(test_poll_cycle test_poll_cycle.cpp)
target_link_libraries(test_poll_cycle PRIVATE veltar_test_support GTest::gtest_main)
veltar_warnings(test_poll_cycle)
gtest_discover_tests(test_poll_cycle DISCOVERY_TIMEOUT 60)

# Against the simulator on a pseudo-terminal, through libwsp32.
if(NOT TARGET veltar_sim_core)
    return()
endif()
foreach(target test_link_with_simulator)
    add_executable(${target} ${target}.cpp link_test_main.cpp)
    target_link_libraries(${target} PRIVATE veltar_test_support veltar_link_wsp32 veltar_sim_core
                                            Qt6::Core)
    veltar_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endforeach()

add_executable(test_poll_soak test_poll_soak.cpp link_test_main.cpp)
target_link_libraries(test_poll_soak PRIVATE veltar_test_support veltar_link_wsp32 veltar_sim_core
                                             Qt6::Core)
veltar_warnings(test_poll_soak)
gtest_discover_tests(test_poll_soak DISCOVERY_TIMEOUT 60)
# GCC 12 with the sanitizers and optimisation warns falsely inside <regex>
# (std::function members "may be used uninitialized"); the warning is not
# about this file's code.
if(VELTAR_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(test_poll_soak PRIVATE -Wno-maybe-uninitialized)
endif()
