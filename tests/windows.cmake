# What the Windows build does in its own way (port names, the settings'
# fallback folder, the console's stop events); run under Wine by
# scripts/windows.
if(NOT WIN32)
    return()
endif()
add_executable(test_windows_platform test_windows_platform.cpp)
target_link_libraries(test_windows_platform PRIVATE wsp32_ports veltar_settings veltar_base
                                                    veltar_stop_signals GTest::gtest_main)
veltar_warnings(test_windows_platform)
gtest_discover_tests(test_windows_platform DISCOVERY_TIMEOUT 60)
