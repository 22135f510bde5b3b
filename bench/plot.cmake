# Painting the chart of long recordings into an image.
add_executable(bench_plot_paint bench_plot_paint.cpp)
target_link_libraries(bench_plot_paint PRIVATE veltar_plot)
veltar_warnings(bench_plot_paint)
