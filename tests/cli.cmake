# The command-line grammar and --help of the programs.
add_executable(test_cli test_cli.cpp)
target_link_libraries(test_cli PRIVATE veltar_cli GTest::gtest_main)
veltar_warnings(test_cli)
gtest_discover_tests(test_cli DISCOVERY_TIMEOUT 60)
