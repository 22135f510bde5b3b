# Exchanges through libwsp32 against the paced simulator, against wire time.
add_executable(bench_exchanges bench_exchanges.cpp)
target_link_libraries(bench_exchanges PRIVATE wsp32 veltar_sim_core Qt6::Core)
target_include_directories(bench_exchanges PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
veltar_warnings(bench_exchanges)
