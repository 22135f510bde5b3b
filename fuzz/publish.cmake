# Fuzz target of publishing's outside input: broker URLs from the command
# line, and rows' fields made into JSON.
add_executable(fuzz_broker_url fuzz_broker_url.cpp)
target_link_libraries(fuzz_broker_url PRIVATE veltar_publish_text)
target_link_options(fuzz_broker_url PRIVATE -fsanitize=fuzzer)
veltar_warnings(fuzz_broker_url)
