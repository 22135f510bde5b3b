# Fuzz target of the device link: random codes, gain and Mode bytes,
# thermometer bytes and numbers through the measurement conversion.
add_executable(fuzz_conversion fuzz_conversion.cpp)
target_link_libraries(fuzz_conversion PRIVATE veltar_link)
target_link_options(fuzz_conversion PRIVATE -fsanitize=fuzzer)
veltar_warnings(fuzz_conversion)
