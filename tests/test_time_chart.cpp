// The time chart as the history window shows it, painted picture after
// picture with its still part and envelopes kept in between: each picture
// has the pixels of the same rows and view painted afresh in one pass.
#include "chart.h"
#include "history_chart.h"
#include "row_ring.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using veltar::HistoryChart;
using veltar::RowRing;
using veltar::record::RowStatus;
using veltar::record::TickRow;

// Row i of a noisy drifting run: a lost tick now and then, the temperature
// missing for a while.
TickRow Row(int i)
{
    TickRow row;
    row.elapsed = i * 0.5;
    if (i % 97 == 13) {
        row.status = RowStatus::NoLink;
        return row;
    }
    const auto code1 = static_cast<std::int32_t>(0x400000 + 40 * std::sin(i / 50.0) + i % 7);
    const auto code2 = static_cast<std::int32_t>(0x200000 + (i * 7919) % 23);
    row.channel1 = {true, false, code1, code1 * 2.98e-7};
    row.channel2 = {true, false, code2, code2 * 2.98e-7};
    row.hasTemperature = i % 400 > 30;
    row.temperature = 24 + (i / 100) % 3 * 0.0625L;
    return row;
}

// The chart over a ring of `Capacity` rows.
template <std::size_t Capacity> class Pictures : public ::testing::Test
{
public:
    void Append(int count)
    {
        for (int i = 0; i < count; ++i)
            rows.Append(Row(next++));
        chart.RowsChanged();
    }

    // The chart as the widget paints it, beside a fresh one-pass painting.
    void ExpectSamePixelsAsAFreshPainting()
    {
        ExpectSamePixels(chart.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // The window on screen, once the events so far are handled, beside a
    // fresh one-pass painting.
    void ExpectSamePixelsOnScreen()
    {
        QApplication::processEvents();
        const QImage shown = chart.screen()->grabWindow(chart.winId()).toImage();
        ExpectSamePixels(shown.convertToFormat(QImage::Format_RGB32));
    }

    // A picture of the chart beside a fresh one-pass painting.
    void ExpectSamePixels(const QImage &shown)
    {
        // At the chart's own device pixel ratio (QT_SCALE_FACTOR).
        const qreal ratio = chart.devicePixelRatioF();
        QImage fresh(chart.size() * ratio, QImage::Format_RGB32);
        fresh.setDevicePixelRatio(ratio);
        QPainter painter(&fresh);
        painter.setFont(chart.font());
        veltar::plot::PaintChart(painter, QRectF(chart.rect()), rows.Runs(), chart.View());
        painter.end();
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_TRUE(shown == fresh) << DifferingPixels(shown, fresh);
    }

    // Where two pictures of one size differ.
    static std::string DifferingPixels(const QImage &one, const QImage &other)
    {
        QRect where;
        int count = 0;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                if (one.pixel(x, y) != other.pixel(x, y)) {
                    where |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
        }
        return std::to_string(count) + " pixels differ within x " + std::to_string(where.left())
            + ".." + std::to_string(where.right()) + ", y " + std::to_string(where.top()) + ".."
            + std::to_string(where.bottom());
    }

    RowRing rows {Capacity};
    HistoryChart chart {rows};
    int next = 0;
};

using TimeChartPictures = Pictures<800>;
// Enough rows that a column holds many: lines painted as spans.
using DenseTimeChartPictures = Pictures<40000>;

TEST_F(TimeChartPictures, EachPictureHasThePixelsOfAFreshPainting)
{
    const struct
    {
        const char *what;
        std::function<void(TimeChartPictures &)> change;
    } steps[] = {
        {"no rows yet", [](TimeChartPictures &) {}},
        {"the first rows", [](TimeChartPictures &t) { t.Append(300); }},
        {"one more row", [](TimeChartPictures &t) { t.Append(1); }},
        {"the same rows again", [](TimeChartPictures &) {}},
        {"rows past the capacity drop the oldest", [](TimeChartPictures &t) { t.Append(700); }},
        {"a resize", [](TimeChartPictures &t) { t.chart.resize(523, 377); }},
        {"a shorter span", [](TimeChartPictures &t) { t.chart.SetSpan(60); }},
        {"rows while following it", [](TimeChartPictures &t) { t.Append(3); }},
        {"a pause", [](TimeChartPictures &t) { t.chart.Pause(); }},
        {"rows after the paused stretch", [](TimeChartPictures &t) { t.Append(5); }},
        {"a title",
            [](TimeChartPictures &t) { t.chart.SetTitle(QStringLiteral("VELTAR-2T V1.0")); }},
        {"following again", [](TimeChartPictures &t) { t.chart.Follow(); }},
        {"everything kept", [](TimeChartPictures &t) { t.chart.SetSpan(0); }},
        {"rows while following everything", [](TimeChartPictures &t) { t.Append(2); }},
        {"no temperature panel", [](TimeChartPictures &t) { t.chart.SetShowTemperature(false); }},
        {"back to the first size", [](TimeChartPictures &t) { t.chart.resize(900, 480); }},
    };
    chart.resize(900, 480);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*this);
        ExpectSamePixelsAsAFreshPainting();
    }
}

TEST_F(DenseTimeChartPictures, EachPictureHasThePixelsOfAFreshPainting)
{
    const struct
    {
        const char *what;
        std::function<void(DenseTimeChartPictures &)> change;
    } steps[] = {
        {"many rows", [](DenseTimeChartPictures &t) { t.Append(30000); }},
        {"more rows", [](DenseTimeChartPictures &t) { t.Append(500); }},
        {"a resize", [](DenseTimeChartPictures &t) { t.chart.resize(613, 377); }},
        {"an hour", [](DenseTimeChartPictures &t) { t.chart.SetSpan(3600); }},
        {"a pause", [](DenseTimeChartPictures &t) { t.chart.Pause(); }},
        {"no temperature panel",
            [](DenseTimeChartPictures &t) { t.chart.SetShowTemperature(false); }},
        {"rows past the capacity drop the oldest",
            [](DenseTimeChartPictures &t) {
                t.chart.Follow();
                t.Append(20000);
            }},
    };
    chart.resize(900, 480);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*this);
        ExpectSamePixelsAsAFreshPainting();
    }
}

// Rows whose extremes come back every few rows, so that a span of them keeps
// its scale and the chart keeps its lines: breaks now and then (lone
// samples, gaps the line joins across), the temperature missing for a while.
TickRow SteadyRow(int i)
{
    TickRow row = Row(i);
    if (row.status != RowStatus::Ok)
        return row;
    const auto code1 = static_cast<std::int32_t>(0x400000 + (i * 37) % 13);
    row.channel1 = {true, false, code1, code1 * 2.98e-7};
    row.channel2.present = i % 61 != 7 && i % 61 != 9;
    row.temperature = 24 + (i % 5) * 0.0625L;
    return row;
}

// Everything kept followed, after many rows more: a column holds many.
void FollowEverythingAfterManyRowsMore(DenseTimeChartPictures &t)
{
    t.chart.SetSpan(0);
    for (int i = 0; i < 35000; ++i)
        t.rows.Append(SteadyRow(t.next++));
    t.chart.RowsChanged();
}

// The chart on screen at 900 x 480 after many steady rows; false where the
// picture on screen is not moved with the rows (a device pixel ratio but 1).
bool ShownAfterSteadyRows(DenseTimeChartPictures &t)
{
    t.chart.resize(900, 480);
    for (int i = 0; i < 9000; ++i)
        t.rows.Append(SteadyRow(t.next++));
    t.chart.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&t.chart));
    return t.chart.devicePixelRatioF() == 1;
}

// The chart following rows one tick at a time, moving its kept columns and
// lines by whole columns: each picture has the pixels of the same stretch
// painted afresh, through appends, drops, a resize, span changes, a pause
// and following again, sparse and dense lines alike.
TEST_F(DenseTimeChartPictures, FollowingMovesTheKeptColumnsWithTheSamePixels)
{
    const auto tick = [](DenseTimeChartPictures &t) {
        t.rows.Append(SteadyRow(t.next++));
        t.chart.RowsChanged();
    };
    const struct
    {
        const char *what;
        std::function<void(DenseTimeChartPictures &)> change;
        int ticks; // each followed by a comparison
        bool moves; // whether the ticks move the kept columns
    } steps[] = {
        {"a minute of rows", [](DenseTimeChartPictures &t) { t.chart.SetSpan(60); }, 1, false},
        {"sparse rows one at a time", tick, 30, true},
        {"a resize", [](DenseTimeChartPictures &t) { t.chart.resize(713, 391); }, 1, false},
        {"rows at the new size", tick, 12, true},
        {"an hour", [](DenseTimeChartPictures &t) { t.chart.SetSpan(3600); }, 1, false},
        {"dense rows one at a time", tick, 30, true},
        {"a pause", [](DenseTimeChartPictures &t) { t.chart.Pause(); }, 1, false},
        {"rows while paused", tick, 5, false},
        {"following again", [](DenseTimeChartPictures &t) { t.chart.Follow(); }, 1, false},
        {"dense rows again", tick, 12, true},
        {"everything", FollowEverythingAfterManyRowsMore, 1, false},
        {"rows dropping the oldest, following everything", tick, 40, true},
    };
    chart.resize(900, 480);
    for (int i = 0; i < 9000; ++i)
        rows.Append(SteadyRow(next++));
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        int moved = 0;
        for (int i = 0; i < step.ticks; ++i) {
            step.change(*this);
            ExpectSamePixelsAsAFreshPainting();
            moved += chart.Envelopes().LastChange().whole ? 0 : 1;
        }
        if (step.moves) {
            EXPECT_GT(moved, step.ticks / 2);
        }
    }
}

// On screen and following, the chart moves the pixels it shows with new
// rows and paints only what moving cannot give: after each tick the window
// holds the pixels of the same stretch painted afresh, through sparse and
// dense lines, a resize and everything kept; most ticks paint only a part.
TEST_F(DenseTimeChartPictures, OnScreenTheMovedPictureHasTheSamePixels)
{
    class PartialPaints final : public QObject
    {
    public:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                const auto *widget = static_cast<QWidget *>(watched);
                count += static_cast<QPaintEvent *>(event)->region() == QRegion(widget->rect()) ? 0
                                                                                                : 1;
            }
            return false;
        }
        int count = 0;
    } partial;
    const auto tick = [](DenseTimeChartPictures &t) {
        t.rows.Append(SteadyRow(t.next++));
        t.chart.RowsChanged();
    };
    const auto none = [](DenseTimeChartPictures &) {};
    // Channel 1 alone jumps: its panel takes a new scale, the others move on.
    const auto jump = [](DenseTimeChartPictures &t) {
        TickRow row = SteadyRow(t.next++);
        if (row.status == RowStatus::Ok) {
            row.channel1.code += 4000;
            row.channel1.volts = row.channel1.code * 2.98e-7;
        }
        t.rows.Append(row);
        t.chart.RowsChanged();
    };
    const struct
    {
        const char *what;
        std::function<void(DenseTimeChartPictures &)> change;
        int ticks;
    } steps[] = {
        {"a minute of rows", [](DenseTimeChartPictures &t) { t.chart.SetSpan(60); }, 1},
        {"sparse rows one at a time", tick, 40},
        {"a resize", [](DenseTimeChartPictures &t) { t.chart.resize(713, 391); }, 1},
        {"rows at the new size", tick, 12},
        {"a narrow chart", [](DenseTimeChartPictures &t) { t.chart.resize(330, 300); }, 1},
        // The line's layer keeps its columns in a ring: round it more than once.
        {"rows until every column has moved on twice", tick, 260},
        {"an hour", [](DenseTimeChartPictures &t) { t.chart.SetSpan(3600); }, 1},
        {"dense rows one at a time", tick, 30},
        {"two rows between paints",
            [tick](DenseTimeChartPictures &t) {
                tick(t);
                tick(t);
            },
            10},
        {"channel 1 jumps", jump, 6},
        {"and comes back", tick, 6},
        // The title ends in the oldest row's time, which moves on with a full history.
        {"a title that changes with each row",
            [tick](DenseTimeChartPictures &t) {
                t.chart.SetTitle(QStringLiteral("VELTAR-2T V1.0, с %1").arg(t.next));
                tick(t);
            },
            8},
        // Only as far as the longer title changes on screen.
        {"a shorter title, then a longer one",
            [tick](DenseTimeChartPictures &t) {
                t.chart.SetTitle(t.next % 2 == 0
                        ? QStringLiteral("VELTAR")
                        : QStringLiteral("VELTAR-2T V1.0, с %1 и далее").arg(t.next));
                tick(t);
            },
            4},
        {"everything", FollowEverythingAfterManyRowsMore, 1},
        {"rows dropping the oldest, following everything", tick, 30},
        {"nothing new", none, 1},
    };
    if (!ShownAfterSteadyRows(*this))
        GTEST_SKIP() << "the picture on screen is moved at a device pixel ratio of 1 only";
    chart.installEventFilter(&partial);
    int ticks = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        for (int i = 0; i < step.ticks; ++i) {
            step.change(*this);
            ExpectSamePixelsOnScreen();
            ticks += step.ticks > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(partial.count, ticks / 2);
    chart.removeEventFilter(&partial);
}

// Following everything with many rows a column, most new rows (and the
// oldest ones they push out) move no extreme of any column: the line comes
// out the same, and nothing is painted again on screen for them; a row with
// a new extreme still is, and the window always holds the fresh pixels.
TEST_F(DenseTimeChartPictures, RowsThatMoveNoPixelPaintNothingOnScreen)
{
    class PaintCounter final : public QObject
    {
    public:
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
        int count = 0;
    } paints;
    if (!ShownAfterSteadyRows(*this))
        GTEST_SKIP() << "the picture on screen is moved at a device pixel ratio of 1 only";
    FollowEverythingAfterManyRowsMore(*this);
    QApplication::processEvents();
    chart.installEventFilter(&paints);
    const int ticks = 40;
    for (int i = 0; i < ticks; ++i) {
        rows.Append(SteadyRow(next++));
        chart.RowsChanged();
        ExpectSamePixelsOnScreen();
    }
    EXPECT_LT(paints.count, ticks / 2);
    // Channel 1 above anything kept: its newest column reaches higher.
    const int before = paints.count;
    TickRow row = SteadyRow(next++);
    row.status = RowStatus::Ok;
    row.channel1 = {true, false, 0x400000 + 13, (0x400000 + 13) * 2.98e-7};
    rows.Append(row);
    chart.RowsChanged();
    ExpectSamePixelsOnScreen();
    EXPECT_GT(paints.count, before);
    chart.removeEventFilter(&paints);
}

// A paused stretch that new rows miss is not painted again; one they reach is.
TEST_F(TimeChartPictures, RepaintsAPausedStretchOnlyWhenNewRowsReachIt)
{
    int paints = 0;
    class PaintCounter final : public QObject
    {
    public:
        explicit PaintCounter(int &count)
            : count_(count)
        { }
        bool eventFilter(QObject *, QEvent *event) override
        {
            count_ += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }

    private:
        int &count_;
    } counter(paints);
    chart.installEventFilter(&counter);
    chart.resize(600, 400);
    chart.SetSpan(60);
    Append(300);
    chart.show();
    QApplication::processEvents();
    chart.Pause(); // rows 180..299 shown, none after them yet
    QApplication::processEvents();

    const int before = paints;
    Append(1); // the first row after the stretch: its line runs on to the edge
    QApplication::processEvents();
    EXPECT_EQ(paints, before + 1);
    Append(20);
    QApplication::processEvents();
    EXPECT_EQ(paints, before + 1);
    chart.Follow();
    QApplication::processEvents();
    EXPECT_EQ(paints, before + 2);
    Append(1);
    QApplication::processEvents();
    EXPECT_EQ(paints, before + 3);
    chart.removeEventFilter(&counter);
}

} // namespace
