# The About box, the program's icon and the pictures built into the program.
add_library(veltar_about STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/About.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/About.h
    ${CMAKE_CURRENT_SOURCE_DIR}/app_icon.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/app_icon.h
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/veltar.qrc)
set_target_properties(veltar_about PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(veltar_about PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltar_about PUBLIC Qt6::Widgets)
veltar_warnings(veltar_about)
