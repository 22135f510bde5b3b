// Round tick values and the texts written beside them.
#include "axis_format.h"
#include "plot_rows.h"
#include "ticks.h"
#include "value_axis.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using veltar::plot::FitValueAxis;
using veltar::plot::FormatTick;
using veltar::plot::FormatTime;
using veltar::plot::RoundStep;
using veltar::plot::RoundTimeStep;
using veltar::plot::TicksWithin;
using veltar::plot::TimeFormat;
using veltar::plot::TimeFormatFor;
using veltar::plot::VoltsFormat;

// A step is round when it is 1, 2 or 5 times a power of ten.
bool IsRound(double step)
{
    // Dividing by the power of ten at or below the step leaves a mantissa from 1 to 10, so 5e-7
    // gives 5. A mantissa of 10 is accepted too: log10 of an exact power of ten can come out just
    // below the integer, so floor lands one decade low.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    for (const double round : {1.0, 2.0, 5.0, 10.0})
        if (std::fabs(mantissa - round) < 1e-9)
            return true;
    return false;
}

// Each case gives the step RoundStep picks and the ticks TicksWithin lays down, which are
// multiples of the step inside low..high and are not counted from low. For -40..125 in 6, 165 / 6
// = 27.5 rounds up to 50, giving 0, 50, 100. With 10 allowed, 16.5 rounds up to 20, giving -40 to
// 120.
TEST(PlotTicks, RoundStepsForRanges)
{
    struct Case
    {
        double low, high;
        int maxCount;
        double step;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 1, 5, 0.2, {0, 0.2, 0.4, 0.6, 0.8, 1.0}},
        {0, 0.3, 3, 0.1, {0, 0.1, 0.2, 0.3}}, // 0.3 / 3 is not quite 0.1 in doubles
        {-1.25, 1.25, 5, 0.5, {-1.0, -0.5, 0, 0.5, 1.0}},
        {2.4999995, 2.5000012, 5, 5e-7, {2.4999995, 2.5, 2.5000005, 2.500001}},
        {0.0012, 0.0018, 4, 2e-4, {0.0012, 0.0014, 0.0016, 0.0018}},
        {-40, 125, 6, 50, {0, 50, 100}},
        {-40, 125, 10, 20, {-40, -20, 0, 20, 40, 60, 80, 100, 120}},
        {1e-9, 3e-9, 2, 1e-9, {1e-9, 2e-9, 3e-9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " in " << c.maxCount);
        const double step = RoundStep(c.high - c.low, c.maxCount);
        // The tolerance scales with the expected step, so tiny steps such as 1e-9 are checked as
        // strictly as large ones.
        EXPECT_NEAR(step, c.step, c.step * 1e-9);
        const std::vector<double> ticks = TicksWithin(c.low, c.high, step);
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], c.step * 1e-6) << "tick " << i;
    }
}

TEST(PlotTicks, StepsAreRoundAndFitTheCountOverManySpans)
{
    // Multiplying by 1.37 walks the span through many mantissas over fifteen decades, so the 1-2-5
    // choice is tried at many points within and across decades.
    for (double span = 1e-9; span < 1e6; span *= 1.37) {
        for (const int maxCount : {1, 3, 7, 10}) {
            SCOPED_TRACE(testing::Message() << span << " in " << maxCount);
            const double step = RoundStep(span, maxCount);
            EXPECT_TRUE(IsRound(step)) << step;
            EXPECT_LE(span / step, maxCount * (1 + 1e-9));
            EXPECT_GT(span / step, maxCount / 5.0 - 1e-9); // never needlessly coarse
        }
    }
}

// Zero, negative, NaN or infinite spans and a zero count all give step 0. TicksWithin returns
// nothing for a zero step, a reversed or NaN range, or a step so small that the tick count would
// explode.
TEST(PlotTicks, NoTicksForUnusableInput)
{
    EXPECT_EQ(RoundStep(0, 5), 0);
    EXPECT_EQ(RoundStep(-1, 5), 0);
    EXPECT_EQ(RoundStep(NAN, 5), 0);
    EXPECT_EQ(RoundStep(INFINITY, 5), 0);
    EXPECT_EQ(RoundStep(1, 0), 0);
    EXPECT_TRUE(TicksWithin(0, 1, 0).empty());
    EXPECT_TRUE(TicksWithin(1, 0, 0.1).empty());
    EXPECT_TRUE(TicksWithin(NAN, 1, 0.1).empty());
    EXPECT_TRUE(TicksWithin(0, 1, 1e-12).empty()); // a trillion ticks is no axis
}

// Longer spans step in clock units. 60 s in 5 is 12 s, raised to 15. 600 s in 6 is 100 s, raised
// to 2 minutes. 86400 s in 6 is 4 h, raised to 6 h. 30 days in 5 is 6 days, raised to 10. Short
// spans step decimally, so 1 s in 5 gives 0.2.
TEST(PlotTicks, TimeStepsFollowTheClock)
{
    struct Case
    {
        double span;
        int maxCount;
        double step;
    };
    const Case cases[] = {
        {1, 5, 0.2},
        {10, 5, 2},
        {100, 5, 20},
        {60, 5, 15},
        {600, 6, 120},
        {3600, 5, 900},
        {86400, 6, 21600},
        {3 * 86400, 5, 86400},
        {30 * 86400, 5, 10 * 86400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " s in " << c.maxCount);
        EXPECT_DOUBLE_EQ(RoundTimeStep(c.span, c.maxCount), c.step);
    }
}

// The unit follows the step's size, negatives use the U+2212 minus, and there are just enough
// decimals to tell neighbours apart. Readings near a large value count from a round offset shown
// in offsetText. Around 2.5 V with a 5e-7 step, the ticks read −0.5 to +1.0 µV from 2.50000 V,
// each positive label with an explicit plus.
TEST(PlotAxisFormat, VoltsTickLabelsTellTicksApart)
{
    struct Case
    {
        double low, high;
        int maxCount;
        const char *unit;
        const char *offset;
        std::vector<const char *> labels;
    };
    const Case cases[] = {
        {-1.25, 1.25, 5, "В", "", {"\u22121.0", "\u22120.5", "0.0", "0.5", "1.0"}},
        {0.0012, 0.0018, 4, "мВ", "", {"1.2", "1.4", "1.6", "1.8"}},
        {-2e-6, 3e-6, 5, "мкВ", "", {"\u22122", "\u22121", "0", "1", "2", "3"}},
        // Microvolts around 2.5 V: counted from a round offset.
        {2.4999995, 2.5000012, 5, "мкВ", "2.50000 В", {"\u22120.5", "0.0", "+0.5", "+1.0"}},
        {2.4995, 2.5004, 5, "мкВ", "2.500 В", {"\u2212400", "\u2212200", "0", "+200", "+400"}},
        {1.2, 1.5, 3, "В", "", {"1.2", "1.3", "1.4", "1.5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        const double step = RoundStep(c.high - c.low, c.maxCount);
        const auto format = VoltsFormat(c.low, c.high, step);
        EXPECT_EQ(format.unit, QString::fromUtf8(c.unit));
        EXPECT_EQ(format.offsetText, QString::fromUtf8(c.offset));
        QStringList labels;
        for (const double tick : TicksWithin(c.low, c.high, step))
            labels.append(FormatTick(tick, format));
        QStringList expected;
        for (const char *label : c.labels)
            expected.append(QString::fromUtf8(label));
        EXPECT_EQ(labels, expected);
    }
}

// FitValueAxis must widen the data into an axis that contains it and carries at least two ticks,
// even for zero spreads such as 2.5..2.5 or 0..0. Every label must be distinct and at most eight
// characters, even at extreme magnitudes.
TEST(PlotAxisFormat, FittedAxisLabelsAreDistinctForTinySpreadsAndSteadyReadings)
{
    struct Case
    {
        double low, high;
    };
    const Case cases[] = {
        {2.5, 2.5}, // a steady reading
        {2.49999981, 2.50000007}, // a few codes of a 24-bit reading
        {-0.000001, 0.000001},
        {0, 0},
        {-2.5, 2.5},
        {1e-3, 1.0001e-3},
        {-1e300, 1e300}, // a damaged file: exponent form, still short
        {1e12, 1e12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        const auto axis = FitValueAxis(c.low, c.high, 1e-8, 6, veltar::plot::AxisKind::Volts);
        EXPECT_LE(axis.low, c.low);
        EXPECT_GE(axis.high, c.high);
        ASSERT_GE(axis.ticks.size(), 2U);
        QStringList labels;
        for (const double tick : axis.ticks)
            labels.append(FormatTick(tick, axis.format));
        // Dropping duplicates shrinks the list only when two ticks share a label, so the size
        // check catches labels that fail to tell ticks apart.
        labels.removeDuplicates();
        EXPECT_EQ(labels.size(), static_cast<qsizetype>(axis.ticks.size()))
            << labels.join(QLatin1Char(' ')).toStdString();
        for (const QString &label : labels)
            EXPECT_LE(label.size(), 8) << label.toStdString();
    }
}

// Under a minute, seconds print alone with the decimals the step needs. Larger values split into
// m:ss or h:mm:ss, and hours do not wrap at 24 (90000 s is 25:00:00). At a 0.1 step, 59.96 rounds
// to 60.0 first, giving 1:00.0 and not 0:60.0. At a 5 s step, −0.01 rounds to 0 and has no sign.
TEST(PlotAxisFormat, TimeLabels)
{
    struct Case
    {
        double seconds;
        double low, high, step;
        const char *text;
    };
    const Case cases[] = {
        {12.5, 0, 30, 0.5, "12.5"}, {12, 0, 30, 5, "12"}, {65, 0, 600, 60, "1:05"},
        {59.96, 0, 600, 0.1, "1:00.0"}, // rounded before it is split
        {3723.5, 0, 7200, 0.5, "1:02:03.5"}, {90000, 0, 172800, 3600, "25:00:00"},
        {-5, -10, 50, 5, "\u22125"}, {-0.01, -10, 50, 5, "0"},
        {-3e15, -1e16, 1e16, 1e15, "\u22123e+15"}, // beyond any clock: exponent form
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(
            FormatTime(c.seconds, TimeFormatFor(c.low, c.high, c.step)), QString::fromUtf8(c.text));
    }
}

} // namespace
