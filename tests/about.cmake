# The About box, the pictures and the install data.
if(TARGET veltar_about)
    add_executable(test_about ${CMAKE_CURRENT_SOURCE_DIR}/test_about.cpp)
    target_link_libraries(test_about PRIVATE veltar_about veltar_qt_test_main GTest::gtest)
    target_compile_definitions(test_about PRIVATE
        VELTAR_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/ui/resources")
    veltar_warnings(test_about)
    # One CTest entry for the binary: listing its tests would start the
    # QApplication at build time, where no environment names the offscreen
    # platform.
    add_test(NAME AboutBox COMMAND test_about)
    set_tests_properties(AboutBox PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    # Again with two screens side by side, the second not the primary one.
    set(about_screens ${CMAKE_CURRENT_BINARY_DIR}/about_two_screens.json)
    file(WRITE ${about_screens} [=[
{
    "screens": [
        {"name": "Left", "x": 0, "y": 0, "width": 1024, "height": 768,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Right", "x": 1024, "y": 0, "width": 1280, "height": 1024,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]
}
]=])
    add_test(NAME AboutBoxTwoScreens COMMAND test_about)
    set_tests_properties(AboutBoxTwoScreens PROPERTIES
        ENVIRONMENT QT_QPA_PLATFORM=offscreen:configfile=${about_screens})
endif()

# The desktop entry and the AppStream metadata must pass their validators.
find_program(VELTAR_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(VELTAR_DESKTOP_FILE_VALIDATE)
    add_test(NAME DesktopEntryIsValid
        COMMAND ${VELTAR_DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/data/veltar.desktop)
    # Warnings leave the exit code at 0; they count as failures here.
    set_tests_properties(DesktopEntryIsValid PROPERTIES FAIL_REGULAR_EXPRESSION "error:;warning:")
endif()
find_program(VELTAR_APPSTREAMCLI appstreamcli)
if(VELTAR_APPSTREAMCLI)
    add_test(NAME MetainfoIsValid
        COMMAND ${VELTAR_APPSTREAMCLI} validate --no-net
                ${PROJECT_SOURCE_DIR}/data/veltar.metainfo.xml)
    set_tests_properties(MetainfoIsValid PROPERTIES FAIL_REGULAR_EXPRESSION "errors:;warnings:")
endif()
