// Min/max decimation per pixel column, the breaks it keeps, and the rows as
// two runs of a ring buffer.
#include "decimation.h"
#include "plot_rows.h"
#include "trace_path.h"
#include "trace_spans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using plottest::NoLinkRow;
using plottest::OkRow;
using veltar::plot::ChartRows;
using veltar::plot::ColumnGrid;
using veltar::plot::Decimate;
using veltar::plot::Quantity;
using veltar::record::TickRow;

// Puts every row in the first run and leaves the second run empty; ChartRows reads its two runs
// one after the other, as the two-run test below checks.
ChartRows AllOf(const std::vector<TickRow> &rows)
{
    return ChartRows {rows, {}};
}

// Envelopes are indexed by the enum value of the quantity, so the order of Quantity's enumerators
// picks the slot.
const veltar::plot::Envelope &Of(const veltar::plot::Envelopes &envelopes, Quantity quantity)
{
    return envelopes[static_cast<std::size_t>(quantity)];
}

TEST(PlotDecimation, EachColumnKeepsFirstLastMinAndMaxOfItsSamples)
{
    // Rows every 0.5 s over 10 s into 5 columns of 2 s: four rows a column.
    const double values[] = {3, 1, 4, 1, /**/ 5, 9, 2, 6, /**/ 5, 3, 5, 8, /**/ 9, 7, 9, 3,
        /**/ 2, 3, 8, 4};
    std::vector<TickRow> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back(OkRow(i * 0.5, values[i], -values[i]));
    // Five columns of 2 s over 0..10 s; the last row is at 9.5 s, inside column 4, so no row
    // reaches the view's end.
    const ColumnGrid grid {0, 10, 5};
    const auto envelopes = Decimate(AllOf(rows), grid);

    struct Expected
    {
        double first, last, min, max;
    };
    // Column 1 traced: rows at 2, 2.5, 3 and 3.5 s carry 5, 9, 2 and 6, so first 5, last 6, min 2,
    // max 9.
    const Expected expected[]
        = {{3, 1, 1, 4}, {5, 6, 2, 9}, {5, 8, 3, 8}, {9, 3, 3, 9}, {2, 4, 2, 8}};
    const auto &channel1 = Of(envelopes, Quantity::Channel1);
    const auto &channel2 = Of(envelopes, Quantity::Channel2);
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(column);
        const auto &cell = channel1.At(column);
        const Expected &e = expected[column];
        ASSERT_TRUE(cell.used);
        // Only column 0 starts the line: no row precedes the view, so nothing leads into it.
        EXPECT_EQ(cell.joined, column > 0);
        EXPECT_EQ(cell.first, e.first);
        EXPECT_EQ(cell.last, e.last);
        EXPECT_EQ(cell.min, e.min);
        EXPECT_EQ(cell.max, e.max);
        EXPECT_EQ(cell.firstTime, column * 2.0);
        // Channel 2 carries the negated values, so its minimum must be the negated channel 1
        // maximum of the same column.
        EXPECT_EQ(channel2.At(column).min, -e.max); // each quantity on its own
    }
    EXPECT_EQ(channel1.low, 1);
    EXPECT_EQ(channel1.high, 9);
    // At(-1) and At(5) are the slots just outside the view; with no row before 0 s or after 10 s,
    // both stay unused.
    EXPECT_FALSE(channel1.At(-1).used);
    EXPECT_FALSE(channel1.At(5).used);
}

TEST(PlotDecimation, RowsThatAreNotOkOrLackAReadingBreakTheLine)
{
    std::vector<TickRow> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(OkRow(i, i, i, 20 + i));
    rows[3] = NoLinkRow(3); // breaks every quantity
    rows[6].channel2.fullScale = true; // breaks channel 2 only
    rows[6].channel2.volts = NAN;
    rows[8].hasTemperature = false; // breaks the temperature only
    rows[9].status = veltar::record::RowStatus::UnitError;
    // Nine columns of 1 s: row i lands in column i, except row 9 at the view's end, which ColumnOf
    // places in column 8 beside row 8.
    const auto envelopes = Decimate(AllOf(rows), ColumnGrid {0, 9, 9});

    struct Expected
    {
        Quantity quantity;
        std::vector<int> used; // column by column: 0 unused, 1 joined, 2 starts a line
    };
    // A broken row empties its column and the next good row starts a new line (code 2); for
    // example, channel 2 breaks at row 6, so column 7 restarts.
    const Expected cases[] = {
        {Quantity::Channel1, {2, 1, 1, 0, 2, 1, 1, 1, 1}},
        {Quantity::Channel2, {2, 1, 1, 0, 2, 1, 0, 2, 1}},
        {Quantity::Temperature, {2, 1, 1, 0, 2, 1, 1, 1, 0}},
    };
    for (const Expected &e : cases) {
        SCOPED_TRACE(static_cast<int>(e.quantity));
        const auto &envelope = Of(envelopes, e.quantity);
        for (int column = 0; column < 9; ++column) {
            const auto &cell = envelope.At(column);
            // Maps a cell to the code used in the expected lists: 0 unused, 1 joined to the column
            // before, 2 opening a line.
            const int seen = !cell.used ? 0 : cell.joined ? 1 : 2;
            EXPECT_EQ(seen, e.used[static_cast<std::size_t>(column)]) << "column " << column;
        }
        // Row 9 (t = 9, the view's end) is a break, so the last column holds row 8 only.
    }
    // Row 9's value of 9 is dropped along with its status, so channel 1's highest reading is row
    // 8's.
    EXPECT_EQ(Of(envelopes, Quantity::Channel1).high, 8);
}

TEST(PlotDecimation, OneRowOnEitherSideOfTheViewLeadsTheLineToTheEdges)
{
    std::vector<TickRow> rows;
    for (int i = 0; i <= 20; ++i)
        rows.push_back(OkRow(i, i * 10, 0));
    // Columns are 1 s wide from 5.5 s, so rows 0..5 lie before the view, rows 6..10 in it and rows
    // 11..20 after it.
    const ColumnGrid grid {5.5, 10.5, 5};
    const auto envelopes = Decimate(AllOf(rows), grid);
    const auto &envelope = Of(envelopes, Quantity::Channel1);
    ASSERT_TRUE(envelope.At(-1).used);
    EXPECT_EQ(envelope.At(-1).firstTime, 5); // the last row before the view, only
    EXPECT_EQ(envelope.At(-1).min, 50);
    ASSERT_TRUE(envelope.At(5).used);
    EXPECT_EQ(envelope.At(5).firstTime, 11); // the first row after it, only
    EXPECT_EQ(envelope.At(5).max, 110);
    // Column 0 is joined because the row in slot -1 leads into it, and slot 5 is joined because
    // column 4 leads into it.
    EXPECT_TRUE(envelope.At(0).joined);
    EXPECT_TRUE(envelope.At(5).joined);
    // The vertical fit sees the rows in view and where the line crosses the
    // edges (at 5.5 s and 10.5 s), not the rows outside.
    EXPECT_EQ(envelope.low, 55);
    // Interpolating 50..60 at 5.5 s gives 55, and 100..110 at 10.5 s gives 105, while the rows in
    // view only run from 60 to 100.
    EXPECT_EQ(envelope.high, 105);
}

TEST(PlotDecimation, AViewBetweenTwoRowsFitsTheLineThroughIt)
{
    struct Case
    {
        const char *name;
        std::vector<TickRow> rows;
        bool visible;
        double low, high;
    };
    // With rows at 0 s (value 0) and 100 s (value 100) around a 40..60 s view, the joining line
    // crosses the edges at 40 and 60, which become low and high; a no-link row between them, in
    // view or not, leaves nothing to fit.
    const Case cases[] = {
        {"joined", {OkRow(0, 0, 0), OkRow(100, 100, 0)}, true, 40, 60},
        {"broken between", {OkRow(0, 0, 0), NoLinkRow(30), OkRow(100, 100, 0)}, false, 0, 0},
        {"broken in view", {OkRow(0, 0, 0), NoLinkRow(50), OkRow(100, 100, 0)}, false, 0, 0},
        {"only before", {OkRow(0, 0, 0)}, false, 0, 0},
        {"only after", {OkRow(100, 100, 0)}, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Ten columns of 2 s over 40..60 s, none of them holding a row.
        const auto envelopes = Decimate(AllOf(c.rows), ColumnGrid {40, 60, 10});
        const auto &envelope = Of(envelopes, Quantity::Channel1);
        EXPECT_EQ(envelope.HasData(), c.visible);
        if (c.visible) {
            EXPECT_DOUBLE_EQ(envelope.low, c.low);
            EXPECT_DOUBLE_EQ(envelope.high, c.high);
        }
    }
}

TEST(PlotDecimation, ColumnOfPlacesTheEndsAndOutsiders)
{
    // Four columns of 2.5 s over 10..20 s: 12.49 falls in column 0 and 12.5 opens column 1; times
    // before the start and NaN give -1, and times past the end give the column count, 4.
    const ColumnGrid grid {10, 20, 4};
    EXPECT_EQ(grid.ColumnOf(9.999), -1);
    EXPECT_EQ(grid.ColumnOf(NAN), -1);
    EXPECT_EQ(grid.ColumnOf(10), 0);
    EXPECT_EQ(grid.ColumnOf(12.49), 0);
    EXPECT_EQ(grid.ColumnOf(12.5), 1);
    EXPECT_EQ(grid.ColumnOf(20), 3); // the view's end is inside the view
    EXPECT_EQ(grid.ColumnOf(20.001), 4);
}

TEST(PlotDecimation, RowsInTwoRunsReadAsOneSequence)
{
    std::vector<TickRow> older;
    std::vector<TickRow> newer;
    // Rows 0..3 go to the older run and rows 4..5 to the newer one, each with a time equal to its
    // index.
    for (int i = 0; i < 6; ++i)
        (i < 4 ? older : newer).push_back(OkRow(i, i, 0));
    const ChartRows rows {older, newer};
    ASSERT_EQ(rows.Size(), 6U);
    for (std::size_t i = 0; i < rows.Size(); ++i)
        EXPECT_EQ(rows[i].elapsed, static_cast<double>(i));

    struct Case
    {
        double seconds;
        std::size_t lower, upper;
    };
    // LowerBound gives the first index whose time is at least the given seconds, and UpperBound
    // the first whose time is beyond it: at 3 s they are 3 and 4, at 2.5 s both are 3, and past
    // every row both equal Size, 6.
    const Case cases[]
        = {{-1, 0, 0}, {0, 0, 1}, {2.5, 3, 3}, {3, 3, 4}, {4, 4, 5}, {5, 5, 6}, {9, 6, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(rows.LowerBound(c.seconds), c.lower);
        EXPECT_EQ(rows.UpperBound(c.seconds), c.upper);
    }
    const ChartRows onlyNewer {{}, newer};
    // Indices count only the rows held, so with an empty older run, 4.5 s falls at index 1, just
    // past the newer run's row at 4 s.
    EXPECT_EQ(onlyNewer.LowerBound(4.5), 1U);
    EXPECT_EQ(ChartRows {}.LowerBound(0), 0U);

    const auto envelopes = Decimate(rows, ColumnGrid {0, 5, 5});
    const auto &envelope = Of(envelopes, Quantity::Channel1);
    // Row 3, the last of the older run, fills column 3, and row 4, the first of the newer run,
    // opens column 4, so this join crosses from one run to the other.
    EXPECT_TRUE(envelope.At(4).joined); // across the seam between the runs
    EXPECT_EQ(envelope.At(4).max, 5); // t = 5 lands in the last column
}

TEST(PlotTracePath, GapsSplitTheLineAndALoneSampleBecomesADot)
{
    std::vector<TickRow> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back(OkRow(i, std::sin(i * 0.1), 0));
    for (const int gap : {20, 21, 50, 70, 72})
        rows[static_cast<std::size_t>(gap)] = NoLinkRow(gap);
    // Row 71 sits alone between two breaks.
    const ColumnGrid grid {0, 99, 400};
    // 400 columns over 99 s give about four columns a row, so every good row fills a column of its
    // own.
    const auto envelopes = Decimate(AllOf(rows), grid);
    const auto &envelope = Of(envelopes, Quantity::Channel1);
    const QRectF plot(0, 0, 400, 100);
    const auto axis = veltar::plot::FitValueAxis(
        envelope.low, envelope.high, 1e-8, 5, veltar::plot::AxisKind::Volts);
    const auto path = veltar::plot::MakeTracePath(envelope, grid, plot, axis);
    ASSERT_EQ(path.lines.size(), 4U); // 0-19, 22-49, 51-69, 73-99
    ASSERT_EQ(path.dots.size(), 1);
    // A row at t lands at t / 99 * 400 across the 400-pixel plot, so row 71 sits near x 286.9.
    EXPECT_NEAR(path.dots[0].x(), 71.0 / 99 * 400, 1.0);
    const double runEnds[][2] = {{0, 19}, {22, 49}, {51, 69}, {73, 99}};
    for (std::size_t i = 0; i < path.lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(path.lines[i].first().x(), runEnds[i][0] / 99 * 400, 1.0);
        EXPECT_NEAR(path.lines[i].last().x(), runEnds[i][1] / 99 * 400, 1.0);
        // The fitted axis must keep every point of every run inside the 100-pixel plot height.
        for (const QPointF &point : path.lines[i]) {
            EXPECT_GE(point.y(), 0);
            EXPECT_LE(point.y(), 100);
        }
    }
}

TEST(PlotTracePath, ManyRowsBecomeAtMostFourPointsAColumn)
{
    std::vector<TickRow> rows;
    rows.reserve(200000);
    for (int i = 0; i < 200000; ++i)
        rows.push_back(OkRow(i * 0.1, std::sin(i * 0.0002) + (i % 7) * 1e-3, 0));
    // 200000 rows 0.1 s apart span about 20000 s, which puts some 133 rows in each of the 1500
    // columns.
    const ColumnGrid grid {0, rows.back().elapsed, 1500};
    const auto envelopes = Decimate(AllOf(rows), grid);
    const auto &envelope = Of(envelopes, Quantity::Channel1);
    const auto axis = veltar::plot::FitValueAxis(
        envelope.low, envelope.high, 1e-8, 5, veltar::plot::AxisKind::Volts);
    const auto path = veltar::plot::MakeTracePath(envelope, grid, QRectF(0, 0, 1500, 800), axis);
    ASSERT_EQ(path.lines.size(), 1U);
    // First, last, min and max give at most four points a column, and a single unbroken run needs
    // at least one point a column.
    EXPECT_LE(path.lines[0].size(), 4 * 1500);
    EXPECT_GE(path.lines[0].size(), 1500);
}

// Many rows a column: the line becomes one span a column. Spans of columns
// the line joins meet; a gap leaves its columns empty; a sample alone
// between two breaks stays a dot.
TEST(PlotTraceSpans, AColumnASpanJoinedColumnsMeetAndALoneSampleIsADot)
{
    std::vector<TickRow> rows;
    for (int i = 0; i < 4000; ++i)
        rows.push_back(OkRow(i * 0.025, std::sin(i * 0.01) + (i % 3) * 0.01, 0));
    for (int i = 1600; i < 2400; ++i)
        rows[static_cast<std::size_t>(i)] = NoLinkRow(i * 0.025); // 40..60 s
    rows[2000] = OkRow(50, 0.5, 0); // alone in the gap
    // 4000 rows 0.025 s apart over 0..99.975 s in 400 columns put about ten rows in a column,
    // enough for IsDense.
    const ColumnGrid grid {0, rows.back().elapsed, 400};
    const auto envelopes = Decimate(AllOf(rows), grid);
    const auto &envelope = Of(envelopes, Quantity::Channel1);
    ASSERT_TRUE(veltar::plot::IsDense(envelope, grid));
    const QRectF plot(0, 0, 400, 300);
    const auto axis = veltar::plot::FitValueAxis(
        envelope.low, envelope.high, 1e-8, 5, veltar::plot::AxisKind::Volts);
    const auto trace = veltar::plot::MakeTraceSpans(envelope, grid, plot, axis);

    // Row 2000 at 50 s sits between no-link rows at 49.975 and 50.025 s, so it makes the only dot.
    ASSERT_EQ(trace.dots.size(), 1);
    EXPECT_NEAR(trace.dots[0].x(), 50 / rows.back().elapsed * 400, 1.0);
    EXPECT_NEAR(trace.dots[0].y(), axis.YOf(0.5, 0, 300), 1e-9);
    EXPECT_TRUE(trace.joins.isEmpty()); // no column without rows inside a run
    int used = 0;
    for (int column = 0; column < grid.columns; ++column)
        used += envelope.At(column).used ? 1 : 0;
    // Every used column except the dot's column becomes a span, so there is one span fewer than
    // there are used columns.
    ASSERT_EQ(trace.spans.size(), static_cast<std::size_t>(used - 1));
    for (std::size_t i = 0; i < trace.spans.size(); ++i) {
        const auto &span = trace.spans[i];
        const auto &cell = envelope.At(span.column);
        SCOPED_TRACE(span.column);
        // y grows downward, so a span's top lies at or above the y of the column's max, and its
        // bottom at or below the y of its min.
        EXPECT_LE(span.top, axis.YOf(cell.max, 0, 300));
        EXPECT_GE(span.bottom, axis.YOf(cell.min, 0, 300));
        EXPECT_TRUE(span.column <= grid.ColumnOf(39.975) || span.column >= grid.ColumnOf(60)
            || span.column == grid.ColumnOf(50))
            << "a span over the gap";
        // Spans in neighbouring columns must overlap vertically, so a joined line shows no gap
        // between steps.
        if (i + 1 < trace.spans.size() && trace.spans[i + 1].column == span.column + 1) {
            const auto &next = trace.spans[i + 1];
            EXPECT_TRUE(span.bottom >= next.top && next.bottom >= span.top) << "a joined step";
        }
    }
}

TEST(PlotTraceSpans, OnlyColumnsOfSeveralSamplesMakeALineDense)
{
    const struct
    {
        double step; // seconds between rows, over 100 s and 400 columns
        bool dense;
    } cases[] = {
        {1.0, false}, // a row every fourth column
        {0.25, false}, // one a column
        {0.125, true}, // two a column
        {0.01, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        std::vector<TickRow> rows;
        // The loop runs to 100 s inclusive; at step 0.25 the end row shares column 399 with the
        // row at 99.75 s, yet that line is not dense, so one column of two rows does not make a
        // line dense.
        for (int i = 0; i * c.step <= 100; ++i)
            rows.push_back(OkRow(i * c.step, i % 2, 0));
        const ColumnGrid grid {0, 100, 400};
        const auto envelopes = Decimate(AllOf(rows), grid);
        EXPECT_EQ(veltar::plot::IsDense(Of(envelopes, Quantity::Channel1), grid), c.dense);
    }
}

} // namespace
