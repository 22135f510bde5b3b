# Tests of publishing rows: the texts, and the publisher against a mosquitto
# broker each test starts on a free loopback port with its own configuration.
add_executable(test_publish_text test_publish_text.cpp)
target_link_libraries(test_publish_text PRIVATE veltar_publish_text veltar_test_support
                                                GTest::gtest_main)
veltar_warnings(test_publish_text)
gtest_discover_tests(test_publish_text DISCOVERY_TIMEOUT 60)

find_package(PkgConfig REQUIRED)
pkg_check_modules(TEST_MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
add_executable(test_mqtt_publisher test_mqtt_publisher.cpp)
target_link_libraries(test_mqtt_publisher PRIVATE veltar_publish veltar_test_support
                                                  PkgConfig::TEST_MOSQUITTO GTest::gtest_main)
veltar_warnings(test_mqtt_publisher)
gtest_discover_tests(test_mqtt_publisher DISCOVERY_TIMEOUT 60)
