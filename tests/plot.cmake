# Tests of the chart library: ticks and their labels, decimation, painting
# (breaks at gaps) and saving to SVG and PNG. The main picks the offscreen
# platform, so neither the run nor the listing at build time needs a display.
add_executable(test_plot
    plot_rows.h
    plot_test_main.cpp
    test_plot_chart.cpp
    test_plot_decimation.cpp
    test_plot_laid_text.cpp
    test_plot_ticks.cpp
)
target_link_libraries(test_plot PRIVATE veltar_plot veltar_test_support GTest::gtest)
veltar_warnings(test_plot)
gtest_discover_tests(test_plot DISCOVERY_TIMEOUT 60)
