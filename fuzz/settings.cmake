# Fuzz targets of the settings file: the integer reader, and the INI reader
# and writer over random file content (as text, and through a real file).
foreach(target fuzz_ini_integer fuzz_settings_reader fuzz_settings_file)
    add_executable(${target} ${target}.cpp)
    target_link_libraries(${target} PRIVATE veltar_settings)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    veltar_warnings(${target})
endforeach()
