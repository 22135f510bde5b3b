# Tests of the settings file library: integer reading, the INI file, and
# where the file lives. They run parts as another user in child processes:
# POSIX only (tests/windows.cmake has what Windows does in its own way).
if(WIN32)
    return()
endif()
add_executable(test_settings test_ini_integer.cpp test_ini_file.cpp test_settings_location.cpp)
target_link_libraries(test_settings PRIVATE veltar_settings GTest::gtest GTest::gtest_main)
target_include_directories(test_settings PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
veltar_warnings(test_settings)
gtest_discover_tests(test_settings DISCOVERY_TIMEOUT 60)
