# Fuzz target of the reader of recordings.
add_executable(fuzz_recording_reader fuzz_recording_reader.cpp)
target_link_libraries(fuzz_recording_reader PRIVATE veltar_record)
target_link_options(fuzz_recording_reader PRIVATE -fsanitize=fuzzer)
veltar_warnings(fuzz_recording_reader)
