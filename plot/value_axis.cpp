#include "value_axis.h"

#include "chart_texts.h"
#include "ticks.h"

#include <algorithm>
#include <cmath>

namespace veltar::plot {

namespace {

// Of the span, left free above and below the data.
constexpr double Margin = 0.06;
// The ends then move out to whole multiples of this part of a tick step, so
// that data moving a little inside them (a new extreme, the oldest row of a
// followed span leaving) keeps the same scale, and a chart kept on screen
// keeps its picture.
constexpr double EndsPerStep = 4;

ValueFormat FormatFor(double low, double high, double step, AxisKind kind)
{
    if (kind == AxisKind::Volts)
        return VoltsFormat(low, high, step);
    return FixedUnitFormat(low, high, step, texts::Celsius());
}

} // namespace

ValueAxis FitValueAxis(double dataLow, double dataHigh, double minSpan, int maxTicks, AxisKind kind)
{
    ValueAxis axis;
    if (!(dataLow <= dataHigh) || !std::isfinite(dataLow) || !std::isfinite(dataHigh)) {
        axis.format = FormatFor(axis.low, axis.high, 0.1, kind);
        return axis;
    }
    double low = dataLow;
    double high = dataHigh;
    // Far from zero a span below the doubles' resolution cannot be drawn.
    const double span = std::max({high - low, minSpan, std::fabs(high) * 1e-12});
    if (high - low < span) {
        const double middle = low / 2 + high / 2;
        low = middle - span / 2;
        high = middle + span / 2;
    }
    const double margin = (high - low) * Margin;
    const double quantum = RoundStep(high - low + 2 * margin, maxTicks) / EndsPerStep;
    axis.low = std::floor((low - margin) / quantum) * quantum;
    axis.high = std::ceil((high + margin) / quantum) * quantum;
    if (!(axis.low < axis.high) || !std::isfinite(axis.low) || !std::isfinite(axis.high)) {
        axis.low = low - margin;
        axis.high = high + margin;
    }
    const double step = RoundStep(axis.high - axis.low, maxTicks);
    axis.ticks = TicksWithin(axis.low, axis.high, step);
    axis.format = FormatFor(axis.low, axis.high, step, kind);
    return axis;
}

} // namespace veltar::plot
