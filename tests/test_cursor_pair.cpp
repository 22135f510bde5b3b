// The cursor pair and the rows under it, without widgets.
#include "cursor_pair.h"
#include "cursor_readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using veltar::CursorPair;

constexpr double None = std::numeric_limits<double>::quiet_NaN();

// Rows at given times, channel 1's value given per row (NaN: none).
class ListedRows final : public veltar::CursorRows
{
public:
    std::vector<double> times;
    std::vector<double> values;

    std::size_t Count() const override { return times.size(); }
    double Time(std::size_t i) const override { return times[i]; }
    std::int64_t UtcMillis(std::size_t i) const override { return std::llround(times[i] * 1000); }
    double Value(std::size_t i, std::size_t quantity) const override
    {
        return quantity == 0 && i < values.size() ? values[i] : None;
    }
    veltar::record::RowSpan Between(double, double) const override { return {}; }
    veltar::record::RunFigures Figures(veltar::record::RowSpan) const override { return {}; }
};

TEST(CursorRowsNearest, TakesTheNearestRowAndTheEarlierOfTwoAsNear)
{
    ListedRows rows;
    rows.times = {0.0, 1.0, 2.0, 4.0};
    const struct
    {
        double seconds;
        std::size_t row;
    } cases[] = {
        {-5.0, 0}, // before the first
        {0.4, 0}, {0.5, 0}, // as near to both: the earlier
        {0.6, 1}, {3.1, 3}, {9.0, 3}, // after the last
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(rows.Nearest(c.seconds), c.row);
    }
    EXPECT_EQ(ListedRows {}.Nearest(1.0), std::nullopt);
}

TEST(CursorRowsNearest, AReadingIsTakenFromTheNearestRowThatHasOne)
{
    ListedRows rows;
    rows.times = {0.0, 1.0, 2.0, 2.5, 3.0, 10.0};
    rows.values = {5.0, None, None, None, 7.0, None};
    EXPECT_EQ(rows.NearestWithValue(0, 0, 10), 0U);
    EXPECT_EQ(rows.NearestWithValue(1, 0, 10), 0U); // 1 s back against 2 s ahead
    EXPECT_EQ(rows.NearestWithValue(3, 0, 10), 4U); // 0.5 s ahead against 2.5 s back
    EXPECT_EQ(rows.NearestWithValue(5, 0, 10), 4U);
    EXPECT_EQ(rows.NearestWithValue(5, 0, 0), std::nullopt); // nothing within reach
    EXPECT_EQ(rows.NearestWithValue(2, 1, 10), std::nullopt); // a quantity never read
}

TEST(CursorPairModel, ClicksPlaceAThenBThenANewPair)
{
    ListedRows rows;
    rows.times = {0.0, 0.5, 1.0, 1.5, 2.0};
    CursorPair pair;
    pair.Click(rows, 0.6);
    EXPECT_EQ(pair.A(), 0.5);
    EXPECT_EQ(pair.B(), std::nullopt);
    EXPECT_EQ(pair.Active(), CursorPair::Which::A);
    pair.Click(rows, 1.9);
    EXPECT_EQ(pair.B(), 2.0);
    EXPECT_EQ(pair.Active(), CursorPair::Which::B);
    EXPECT_EQ(pair.Span(), std::pair(0.5, 2.0));
    pair.Click(rows, 1.1);
    EXPECT_EQ(pair.A(), 1.0);
    EXPECT_EQ(pair.B(), std::nullopt);

    // B before A: the span still runs from the earlier.
    pair.Set(rows, 1.5, 0.0);
    EXPECT_EQ(pair.Span(), std::pair(0.0, 1.5));
    pair.Clear();
    EXPECT_TRUE(pair.Empty());
    EXPECT_FALSE(pair.Swap());
}

TEST(CursorPairModel, MovesTheActiveCursorByOneRowWithinTheRows)
{
    ListedRows rows;
    rows.times = {0.0, 0.5, 0.5, 1.0, 3.0};
    CursorPair pair;
    pair.Set(rows, 0.0, 1.0); // B active
    EXPECT_TRUE(pair.Move(rows, 1));
    EXPECT_EQ(pair.B(), 3.0);
    EXPECT_FALSE(pair.Move(rows, 1)); // the last row
    EXPECT_TRUE(pair.Swap());
    EXPECT_FALSE(pair.Move(rows, -1)); // the first row
    EXPECT_TRUE(pair.Move(rows, 1));
    EXPECT_EQ(pair.A(), 0.5);
    EXPECT_TRUE(pair.Move(rows, 1)); // two rows of one time are one place
    EXPECT_EQ(pair.A(), 1.0);
    EXPECT_EQ(pair.B(), 3.0);
}

TEST(CursorReadingsDeltas, AreBLessA)
{
    ListedRows rows;
    rows.times = {0.0, 1.0, 2.0, 4.0};
    rows.values = {1.0, 1.5, None, 3.25};
    CursorPair pair;
    pair.Set(rows, 4.0, 1.0);
    const auto a = veltar::PointAt(rows, pair.A());
    const auto b = veltar::PointAt(rows, pair.B());
    const auto deltas = veltar::DeltasOf(a, b);
    ASSERT_TRUE(deltas);
    EXPECT_EQ(deltas->seconds, -3.0);
    EXPECT_EQ(deltas->values[0], 1.5 - 3.25);
    EXPECT_EQ(deltas->values[1], std::nullopt);
}

} // namespace
