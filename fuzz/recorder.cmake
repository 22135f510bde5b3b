# Fuzz target of veltar-log's command line (options, durations, and the
# settings file it may name). Built from the recorder's option sources alone:
# the rest of the recorder needs Qt's GUI layer.
add_executable(fuzz_recorder_options fuzz_recorder_options.cpp
               ${PROJECT_SOURCE_DIR}/recorder/recorder_options.cpp
               ${PROJECT_SOURCE_DIR}/recorder/duration_text.cpp)
target_include_directories(fuzz_recorder_options PRIVATE ${PROJECT_SOURCE_DIR}/recorder)
target_link_libraries(fuzz_recorder_options PRIVATE veltar_cli veltar_record veltar_settings
                                                    veltar_publish_text wsp32_ports)
target_link_options(fuzz_recorder_options PRIVATE -fsanitize=fuzzer)
veltar_warnings(fuzz_recorder_options)
