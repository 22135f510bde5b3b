# The chart cursors of the history and review windows, on real widgets
# (offscreen), and the figures between them against veltar-report.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(test_cursors test_cursors.cpp test_cursor_pair.cpp)
target_link_libraries(test_cursors PRIVATE veltar_ui veltar_test_support veltar_qt_test_main
                      Qt6::Test)
target_compile_definitions(test_cursors PRIVATE
    VELTAR_REPORT_PATH="$<TARGET_FILE:veltar-report>")
add_dependencies(test_cursors veltar-report)
set_target_properties(test_cursors PROPERTIES CROSSCOMPILING_EMULATOR
                      "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen")
veltar_warnings(test_cursors)
gtest_discover_tests(test_cursors DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
