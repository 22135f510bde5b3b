# The noise sweep of veltar-log: its plan and table, and the sweep itself
# against the simulator on a pseudo-terminal through libwsp32.
add_executable(test_sweep_table test_sweep_table.cpp)
target_link_libraries(test_sweep_table PRIVATE veltar_recorder GTest::gtest_main)
veltar_warnings(test_sweep_table)
gtest_discover_tests(test_sweep_table DISCOVERY_TIMEOUT 60)

if(NOT TARGET veltar_sim_core)
    return()
endif()
add_executable(test_sweep_session test_sweep_session.cpp link_test_main.cpp)
target_link_libraries(test_sweep_session PRIVATE veltar_recorder veltar_test_support
                                                 veltar_link_wsp32 veltar_sim_core Qt6::Core)
veltar_warnings(test_sweep_session)
gtest_discover_tests(test_sweep_session DISCOVERY_TIMEOUT 60)
