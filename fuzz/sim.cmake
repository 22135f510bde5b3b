# The simulator reads runtime commands from its standard input and options
# from its command line.
add_executable(fuzz_sim_command fuzz_sim_command.cpp)
target_link_libraries(fuzz_sim_command PRIVATE veltar_sim_core)
target_link_options(fuzz_sim_command PRIVATE -fsanitize=fuzzer)
veltar_warnings(fuzz_sim_command)
