# Tests of the main window and of the whole program sequence, with real
# widgets on the offscreen platform.

# Every run of these binaries, the listing of their tests at build time
# included, goes through this launcher, so that no display is needed.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(veltar_offscreen_launcher ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    ${CMAKE_CROSSCOMPILING_EMULATOR})

add_executable(test_veltar_main
    test_veltar_main_configuration.cpp
    test_veltar_main_fixture.h
    test_veltar_main_layout.cpp
    test_veltar_main_link.cpp
    test_veltar_main_ports.cpp
    test_veltar_main_settings.cpp
)
target_link_libraries(test_veltar_main PRIVATE veltar_ui veltar_test_support veltar_qt_test_main
                      Qt6::Test)
set_target_properties(test_veltar_main PROPERTIES
    CROSSCOMPILING_EMULATOR "${veltar_offscreen_launcher}")
veltar_warnings(test_veltar_main)
gtest_discover_tests(test_veltar_main DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

if(TARGET veltar_sim_core)
    add_executable(test_veltar_program test_veltar_program.cpp)
    target_link_libraries(test_veltar_program PRIVATE veltar_ui veltar_link_wsp32 veltar_sim_core
                          veltar_test_support veltar_qt_test_main Qt6::Test)
    set_target_properties(test_veltar_program PROPERTIES
        CROSSCOMPILING_EMULATOR "${veltar_offscreen_launcher}")
    veltar_warnings(test_veltar_program)
    gtest_discover_tests(test_veltar_program DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
