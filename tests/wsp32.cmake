# The frame codec and the frame library libwsp32.
add_executable(test_frame_codec test_frame_codec.cpp)
target_link_libraries(test_frame_codec PRIVATE wsp32_codec GTest::gtest GTest::gtest_main)
veltar_warnings(test_frame_codec)
gtest_discover_tests(test_frame_codec DISCOVERY_TIMEOUT 60)

# libwsp32 against the simulator, in a process with a QCoreApplication as in
# the program.
if(NOT TARGET veltar_sim_core)
    return()
endif()
add_executable(test_wsp32 test_wsp32.cpp)
target_link_libraries(test_wsp32 PRIVATE wsp32 wsp32_codec veltar_sim_core veltar_test_support
                                         Qt6::Core Qt6::SerialPort)
veltar_warnings(test_wsp32)
gtest_discover_tests(test_wsp32 DISCOVERY_TIMEOUT 60)

# The same library in a process that has no QCoreApplication.
add_executable(test_wsp32_without_app test_wsp32_without_app.cpp)
target_link_libraries(test_wsp32_without_app PRIVATE wsp32 veltar_sim_core veltar_test_support
                                                     GTest::gtest_main)
veltar_warnings(test_wsp32_without_app)
gtest_discover_tests(test_wsp32_without_app DISCOVERY_TIMEOUT 60)
