# Tests of reading recordings back: the reader of the CSV file.
add_executable(test_recording_reader test_recording_reader.cpp)
target_link_libraries(test_recording_reader PRIVATE veltar_record veltar_test_support
                                                    GTest::gtest_main)
veltar_warnings(test_recording_reader)
gtest_discover_tests(test_recording_reader DISCOVERY_TIMEOUT 60)

# veltar-report against recordings that veltar-log made of the simulator.
if(TARGET veltar_sim_core)
add_executable(test_veltar_report test_veltar_report.cpp)
target_link_libraries(test_veltar_report PRIVATE veltar_test_support veltar_sim_core Qt6::Core
                                                 GTest::gtest_main)
target_compile_definitions(test_veltar_report PRIVATE
    VELTAR_LOG_PATH="$<TARGET_FILE:veltar-log>" VELTAR_REPORT_PATH="$<TARGET_FILE:veltar-report>")
add_dependencies(test_veltar_report veltar-log veltar-report)
veltar_warnings(test_veltar_report)
gtest_discover_tests(test_veltar_report DISCOVERY_TIMEOUT 60)
endif()

# The chart of a recording read back: drawn from its summary, equal to the rows.
add_executable(test_recording_chart test_recording_chart.cpp)
target_link_libraries(test_recording_chart PRIVATE veltar_plot veltar_test_support GTest::gtest_main)
veltar_warnings(test_recording_chart)
gtest_discover_tests(test_recording_chart DISCOVERY_TIMEOUT 60)

# The review windows of recordings, on real widgets (offscreen).
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(test_review_window test_review_window.cpp)
target_link_libraries(test_review_window PRIVATE veltar_ui veltar_test_support veltar_qt_test_main
                      Qt6::Test)
set_target_properties(test_review_window PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;${CMAKE_CROSSCOMPILING_EMULATOR}")
veltar_warnings(test_review_window)
gtest_discover_tests(test_review_window DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# veltar-report's Allan and noise density tables, in process.
add_executable(test_spectra_tables test_spectra_tables.cpp)
target_link_libraries(test_spectra_tables PRIVATE veltar_report GTest::gtest_main)
veltar_warnings(test_spectra_tables)
gtest_discover_tests(test_spectra_tables DISCOVERY_TIMEOUT 60)
