# The history window, its data and recording from it, beside the main window.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(measurements_launcher ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    ${CMAKE_CROSSCOMPILING_EMULATOR})

add_executable(test_measurements
    test_measurements_fixture.h
    test_measurements_store.cpp
    test_measurements_window.cpp
    test_noise_table.cpp
    test_spectra_plots.cpp
    test_steady_repaints.cpp
    test_time_chart.cpp
)
target_link_libraries(test_measurements PRIVATE veltar_ui veltar_test_support veltar_qt_test_main
                      Qt6::Test)
target_include_directories(test_measurements PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(test_measurements PROPERTIES CROSSCOMPILING_EMULATOR "${measurements_launcher}")
veltar_warnings(test_measurements)
gtest_discover_tests(test_measurements DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

if(TARGET veltar_sim_core)
    add_executable(test_measurements_recording test_measurements_recording.cpp)
    target_link_libraries(test_measurements_recording PRIVATE veltar_ui veltar_link_wsp32
                          veltar_sim_core veltar_test_support veltar_qt_test_main)
    set_target_properties(test_measurements_recording PROPERTIES
        CROSSCOMPILING_EMULATOR "${measurements_launcher}")
    veltar_warnings(test_measurements_recording)
    gtest_discover_tests(test_measurements_recording DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

    add_executable(test_program_signals test_program_signals.cpp)
    target_link_libraries(test_program_signals PRIVATE veltar_ui veltar_link_wsp32
                          veltar_sim_core veltar_test_support veltar_qt_test_main Qt6::Test)
    target_include_directories(test_program_signals PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    set_target_properties(test_program_signals PROPERTIES
        CROSSCOMPILING_EMULATOR "${measurements_launcher}")
    veltar_warnings(test_program_signals)
    gtest_discover_tests(test_program_signals DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
