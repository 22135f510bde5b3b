# Tests of publishing rows: the texts, and the publisher against a mosquitto
# broker each test starts on a free loopback port with its own configuration.
add_executable(test_publish_text test_publish_text.cpp)
target_link_libraries(test_publish_text PRIVATE veltar_publish_text veltar_test_support
                                                GTest::gtest_main)
veltar_warnings(test_publish_text)
gtest_discover_tests(test_publish_text DISCOVERY_TIMEOUT 60)

# The rest needs the client library, and a broker to talk to.
if(NOT VELTAR_PUBLISH)
    return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(TEST_MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
add_executable(test_mqtt_publisher test_mqtt_publisher.cpp)
target_link_libraries(test_mqtt_publisher PRIVATE veltar_publish veltar_test_support
                                                  PkgConfig::TEST_MOSQUITTO GTest::gtest_main)
veltar_warnings(test_mqtt_publisher)
gtest_discover_tests(test_mqtt_publisher DISCOVERY_TIMEOUT 60)

# veltar-log publishing and rotating, the program itself against the
# simulator and a broker.
add_executable(test_veltar_log_publishing test_veltar_log_publishing.cpp)
target_link_libraries(test_veltar_log_publishing PRIVATE veltar_test_support veltar_sim_core
                          veltar_record veltar_publish_text PkgConfig::TEST_MOSQUITTO
                          GTest::gtest_main)
target_compile_definitions(test_veltar_log_publishing
                           PRIVATE VELTAR_LOG_PATH="$<TARGET_FILE:veltar-log>")
add_dependencies(test_veltar_log_publishing veltar-log)
veltar_warnings(test_veltar_log_publishing)
gtest_discover_tests(test_veltar_log_publishing DISCOVERY_TIMEOUT 60)
