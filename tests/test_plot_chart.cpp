// The painted chart: breaks at gaps on the image itself, degenerate input,
// and saving to SVG and PNG.
#include "chart.h"
#include "chart_style.h"
#include "plot_rows.h"
#include "temporary_folder.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using plottest::NoLinkRow;
using plottest::OkRow;
using veltar::plot::ChartRows;
using veltar::plot::ChartView;
using veltar::plot::PaintChart;
using veltar::plot::SaveChart;
using veltar::record::TickRow;

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

QImage Painted(const std::vector<TickRow> &rows, const ChartView &view, QSize size = {900, 600})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black); // the chart must paint its own background
    QPainter painter(&image);
    PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), ChartRows {rows, {}}, view);
    painter.end();
    return image;
}

// Where the chart of `view` on `image` puts its plot, in the painter's font.
QRectF PlotAreaOf(QImage &image, const ChartView &view)
{
    QPainter painter(&image);
    return veltar::plot::ChartPlotArea(QRectF(image.rect()), painter.font(), view, &image);
}

// The pixel columns holding a pixel of a line's hue: blue for channel 1, red
// for channel 2 (antialiased edges included, the grey grid and text excluded).
enum class Hue { Blue, Red };

std::set<int> ColumnsWithHue(const QImage &image, Hue hue)
{
    std::set<int> columns;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool match = hue == Hue::Blue ? c.blue() - c.red() > 40 : c.red() - c.blue() > 40;
            if (match)
                columns.insert(x);
        }
    }
    return columns;
}

struct PlotChartGaps : testing::Test
{
    // 0..100 s: no link from 40 to 60 s (both channels), channel 2 at full
    // scale from 75 to 85 s; a row every `step` seconds (0.1: about one a
    // pixel column, a line; 0.004: thirty a column, a band of spans).
    static std::vector<TickRow> Rows(double step = 0.1)
    {
        std::vector<TickRow> rows;
        const int count = static_cast<int>(std::lround(100 / step));
        for (int i = 0; i <= count; ++i) {
            const double t = i * step;
            if (t > 40 - 1e-9 && t < 60 + 1e-9) {
                rows.push_back(NoLinkRow(t));
                continue;
            }
            rows.push_back(OkRow(t, 1 + 0.5 * std::sin(t), 2.5 + 1e-6 * std::cos(t)));
            if (t > 75 - 1e-9 && t < 85 + 1e-9) {
                rows.back().channel2.fullScale = true;
                rows.back().channel2.volts = Nan;
            }
        }
        return rows;
    }

    // Whether columns in the fraction [from, to] of the line's extent hold
    // none (false) or all (true) of the line.
    static bool Any(const std::set<int> &columns, double from, double to)
    {
        const double left = *columns.begin();
        const double width = *columns.rbegin() - left;
        for (int x = static_cast<int>(left + from * width); x <= left + to * width; ++x)
            if (columns.count(x))
                return true;
        return false;
    }
    static bool All(const std::set<int> &columns, double from, double to)
    {
        const double left = *columns.begin();
        const double width = *columns.rbegin() - left;
        for (int x = static_cast<int>(std::ceil(left + from * width)); x <= left + to * width; ++x)
            if (!columns.count(x))
                return false;
        return true;
    }
};

TEST_F(PlotChartGaps, ColumnsOverAGapHoldNoLine)
{
    for (const double step : {0.1, 0.004}) {
        SCOPED_TRACE(step);
        ChartView view;
        view.showTemperature = false;
        const QImage image = Painted(Rows(step), view);
        const auto blue = ColumnsWithHue(image, Hue::Blue);
        const auto red = ColumnsWithHue(image, Hue::Red);
        ASSERT_FALSE(blue.empty());
        ASSERT_FALSE(red.empty());
        // The caption swatches sit at the left edge, inside the first run anyway.
        EXPECT_TRUE(All(blue, 0.05, 0.39));
        EXPECT_FALSE(Any(blue, 0.41, 0.59)) << "the no-link gap is bridged on channel 1";
        EXPECT_TRUE(All(blue, 0.61, 0.99));
        EXPECT_FALSE(Any(red, 0.41, 0.59)) << "the no-link gap is bridged on channel 2";
        EXPECT_TRUE(All(red, 0.61, 0.74));
        EXPECT_FALSE(Any(red, 0.76, 0.84)) << "the full-scale stretch is bridged on channel 2";
        EXPECT_TRUE(All(red, 0.86, 0.99));
    }
}

TEST_F(PlotChartGaps, AZoomedViewShowsOnlyItsSpan)
{
    for (const double step : {0.1, 0.004}) {
        SCOPED_TRACE(step);
        ChartView view;
        view.from = 30;
        view.to = 70;
        const QImage image = Painted(Rows(step), view);
        const auto blue = ColumnsWithHue(image, Hue::Blue);
        ASSERT_FALSE(blue.empty());
        // 30..40 s of line, 40..60 s of gap, 60..70 s of line.
        EXPECT_TRUE(All(blue, 0.05, 0.24));
        EXPECT_FALSE(Any(blue, 0.27, 0.73));
        EXPECT_TRUE(All(blue, 0.76, 0.99));
    }
}

// A line of many rows a column, steady on channel 1 and swinging wide on
// channel 2: the steady line is one pixel high in every column of the plot,
// the swinging one fills each column from its lowest to its highest row, and
// both are painted in the line's own colour (no blending at their edges).
TEST(PlotChart, ADenseLineCoversEachColumnFromItsLowestToItsHighestRow)
{
    std::vector<TickRow> rows;
    for (int i = 0; i <= 40000; ++i)
        rows.push_back(OkRow(i * 0.0025, 1.25, 2.5 + 1e-6 * (i % 2 == 0 ? 1 : -1)));
    ChartView view;
    view.showTemperature = false;
    QImage image = Painted(rows, view);
    const QRectF plot = PlotAreaOf(image, view);
    const QColor blue = veltar::plot::style::Channel1();
    const QColor red = veltar::plot::style::Channel2();
    int firstRedTop = -1;
    // Clear of the caption swatch between the panels, at their left edge.
    for (int x = static_cast<int>(plot.left()) + 20; x < plot.right() - 2; ++x) {
        SCOPED_TRACE(x);
        int blues = 0;
        int redTop = -1;
        int redBottom = -1;
        for (int y = static_cast<int>(plot.top()); y < plot.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            blues += c == blue ? 1 : 0;
            if (c == red) {
                redTop = redTop < 0 ? y : redTop;
                redBottom = y;
            }
        }
        EXPECT_EQ(blues, 1);
        ASSERT_GE(redTop, 0);
        firstRedTop = firstRedTop < 0 ? redTop : firstRedTop;
        EXPECT_EQ(redTop, firstRedTop); // the same swing in every column
        EXPECT_GT(redBottom - redTop, 100);
        for (int y = redTop; y <= redBottom; ++y)
            ASSERT_EQ(image.pixelColor(x, y), red) << y;
    }
}

TEST(PlotChart, DegenerateInputPaintsWithoutFault)
{
    const std::vector<TickRow> none;
    const std::vector<TickRow> one = {OkRow(0, 1.5, 2.5)};
    std::vector<TickRow> allBroken = {NoLinkRow(0), NoLinkRow(1), NoLinkRow(2)};
    std::vector<TickRow> damaged
        = {OkRow(Nan, 1, 1), OkRow(1, INFINITY, -INFINITY), OkRow(2, 1e300, -1e300)};
    struct Case
    {
        const char *name;
        const std::vector<TickRow> *rows;
        double from, to;
        QSize size;
    };
    const Case cases[] = {
        {"no rows", &none, Nan, Nan, {800, 500}},
        {"no rows in a span", &none, 10, 20, {800, 500}},
        {"one row", &one, Nan, Nan, {800, 500}},
        {"one row outside the view", &one, 10, 20, {800, 500}},
        {"a reversed view", &one, 20, 10, {800, 500}},
        {"an empty view", &one, 5, 5, {800, 500}},
        {"an infinite view", &one, -INFINITY, INFINITY, {800, 500}},
        {"no ok row", &allBroken, Nan, Nan, {800, 500}},
        {"damaged values", &damaged, Nan, Nan, {800, 500}},
        {"a tiny area", &one, Nan, Nan, {3, 2}},
        {"a huge span", &one, -1e300, 1e300, {800, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChartView view;
        view.from = c.from;
        view.to = c.to;
        view.title = QStringLiteral("VELTAR-2T, 17.12.2026 09:26:53");
        const QImage image = Painted(*c.rows, view, c.size);
        // The chart paints its own background over the whole area.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(c.size.width() - 1, c.size.height() - 1), QColor(Qt::white));
    }
}

struct PlotChartFiles : testing::Test
{
    TemporaryFolder folder;
    std::vector<TickRow> rows = PlotChartGaps::Rows();

    QString PathOf(const char *name) const
    {
        return QString::fromStdString((folder / name).string());
    }
    bool Save(const QString &path, QSize size, QString *error)
    {
        ChartView view;
        view.title = QStringLiteral("VELTAR-2T, начало 17.12.2026 09:26:53");
        const veltar::Result<void> saved = SaveChart(path, size, ChartRows {rows, {}}, view);
        if (!saved && error != nullptr)
            *error = QString::fromStdString(saved.Message());
        return saved.Ok();
    }
};

TEST_F(PlotChartFiles, SvgIsWellFormedWithAnSvgRoot)
{
    for (const char *name : {"chart.svg", "CHART.SVG"}) {
        SCOPED_TRACE(name);
        QString error;
        ASSERT_TRUE(Save(PathOf(name), {1200, 800}, &error)) << error.toStdString();
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        ASSERT_TRUE(xml.readNextStartElement());
        EXPECT_EQ(xml.name(), QLatin1String("svg"));
        int polylines = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement
                && (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")))
                ++polylines;
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_GT(polylines, 0);
    }
}

TEST_F(PlotChartFiles, PngHasTheAskedSize)
{
    for (const char *name : {"chart.png", "chart.Png"}) {
        SCOPED_TRACE(name);
        QString error;
        ASSERT_TRUE(Save(PathOf(name), {1600, 900}, &error)) << error.toStdString();
        const QImage image(PathOf(name));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1600, 900));
    }
}

TEST_F(PlotChartFiles, RefusedWithAReasonAndNothingWritten)
{
    struct Case
    {
        QString path;
        QSize size;
        const char *reasonHas;
    };
    const Case cases[] = {
        {PathOf("chart.bmp"), {800, 600}, ".svg"}, // unknown extension
        {PathOf("chart"), {800, 600}, ".png"}, // no extension
        {PathOf("chart.svg.txt"), {800, 600}, "chart.svg.txt"},
        {PathOf("chart.png"), {0, 600}, "0"}, // empty size
        {PathOf("chart.png"), {-5, 600}, "-5"},
        {PathOf("chart.png"), {100000, 600}, "100000"}, // too large to be meant
        {PathOf("missing/chart.svg"), {800, 600}, "missing/chart.svg"}, // no such folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_FALSE(Save(c.path, c.size, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reasonHas))) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1Char('\n')));
        EXPECT_FALSE(Save(c.path, c.size, nullptr)); // no reason asked for: still refused
    }
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(PlotChartFiles, AnExistingFileIsLeftByARefusalAndReplacedWholeByASave)
{
    const QString path = PathOf("chart.png");
    TemporaryFolder::WriteBytes(folder / "chart.png", "precious");
    QString error;
    EXPECT_FALSE(Save(path, {0, 0}, &error));
    EXPECT_EQ(TemporaryFolder::ReadBytes(folder / "chart.png"), "precious");
    ASSERT_TRUE(Save(path, {640, 480}, &error)) << error.toStdString();
    EXPECT_EQ(QImage(path).size(), QSize(640, 480));
    EXPECT_EQ(folder.Names(), std::set<std::string> {"chart.png"}); // no temporary left behind
}

TEST(PlotChart, AViewDeepBetweenTwoFarRowsStillShowsTheLineJoiningThem)
{
    // A million seconds between the rows, a tenth of a second shown: the
    // rows sit billions of pixels outside the plot.
    const std::vector<TickRow> rows = {OkRow(0, 1.0, 1.0), OkRow(1e6, 2.0, 2.0)};
    ChartView view;
    view.from = 5e5;
    view.to = 5e5 + 0.1;
    view.showTemperature = false;
    const QImage image = Painted(rows, view, {900, 600});
    const auto blue = ColumnsWithHue(image, Hue::Blue);
    ASSERT_FALSE(blue.empty());
    EXPECT_GT(*blue.rbegin() - *blue.begin(), 700); // across the whole plot
}

TEST(PlotChart, ThePlotAreaIsWhereTheLineIsPainted)
{
    const std::vector<TickRow> rows = PlotChartGaps::Rows();
    for (const bool temperature : {true, false}) {
        SCOPED_TRACE(temperature);
        ChartView view;
        view.showTemperature = temperature;
        QImage image = Painted(rows, view);
        const QRectF plot = PlotAreaOf(image, view);
        ASSERT_TRUE(QRectF(image.rect()).contains(plot));
        const auto blue = ColumnsWithHue(image, Hue::Blue);
        ASSERT_FALSE(blue.empty());
        // The first and the last rows sit in the middle of the first and the last column.
        EXPECT_NEAR(*blue.begin(), plot.left(), 2);
        EXPECT_NEAR(*blue.rbegin(), plot.right(), 2);
    }
}

TEST(PlotChart, TheTimeSpanFillsOpenEndsFromTheRows)
{
    const std::vector<TickRow> rows = {OkRow(2, 1, 1), OkRow(7, 1, 1)};
    const std::vector<TickRow> none;
    struct Case
    {
        const char *name;
        const std::vector<TickRow> *rows;
        double from, to;
        double spanFrom, spanTo;
    };
    const Case cases[] = {
        {"fit", &rows, Nan, Nan, 2, 7},
        {"from only", &rows, 3, Nan, 3, 7},
        {"to only", &rows, Nan, 5, 2, 5},
        {"both", &rows, -10, 50, -10, 50},
        {"infinite ends fit", &rows, -INFINITY, INFINITY, 2, 7},
        {"empty, widened", &rows, 4, 4, 3.5, 4.5},
        {"reversed, widened", &rows, 6, 4, 4.5, 5.5},
        {"no rows", &none, Nan, Nan, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChartView view;
        view.from = c.from;
        view.to = c.to;
        const auto span = veltar::plot::ResolveTimeSpan(ChartRows {*c.rows, {}}, view);
        EXPECT_DOUBLE_EQ(span.from, c.spanFrom);
        EXPECT_DOUBLE_EQ(span.to, c.spanTo);
    }
}

} // namespace
