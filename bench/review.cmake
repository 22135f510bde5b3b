# Reading a week-long recording back: load time and peak memory beside
# pandas, bytes a row, repaints of the chart, veltar-report --stats.
add_executable(bench_review bench_review.cpp)
target_link_libraries(bench_review PRIVATE veltar_ui veltar_plot veltar_record Qt6::Widgets)
target_compile_definitions(bench_review PRIVATE
    VELTAR_REPORT_PATH="$<TARGET_FILE:veltar-report>")
add_dependencies(bench_review veltar-report)
veltar_warnings(bench_review)
