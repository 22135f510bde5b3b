# The frame decoder reads whatever the line carries.
add_executable(fuzz_frame_decoder fuzz_frame_decoder.cpp)
target_link_libraries(fuzz_frame_decoder PRIVATE wsp32_codec)
target_link_options(fuzz_frame_decoder PRIVATE -fsanitize=fuzzer)
veltar_warnings(fuzz_frame_decoder)
veltar_strict_conversions(fuzz_frame_decoder)
