#pragma once

// A panel's vertical scale: fitted to the data shown, with round ticks.

#include "axis_format.h"

#include <vector>

namespace veltar::plot {

struct ValueAxis
{
    double low = 0;
    double high = 1;
    std::vector<double> ticks; // empty when the panel has no data
    ValueFormat format;

    // The y of value in a plot from top to bottom (high at top).
    double YOf(double value, double top, double bottom) const
    {
        return bottom - (value - low) / (high - low) * (bottom - top);
    }

    bool operator==(const ValueAxis &) const = default;
};

enum class AxisKind { Volts, Celsius };

// The scale for data spanning [dataLow, dataHigh] (dataLow > dataHigh: no
// data) with at most maxTicks steps. A spread narrower than minSpan is widened
// to it around its middle (a steady reading still gets a readable scale),
// then the range gets a margin so the line clears the frame, and its ends
// move out to whole quarters of a tick step, so the scale stays while the
// data moves a little inside it.
ValueAxis FitValueAxis(
    double dataLow, double dataHigh, double minSpan, int maxTicks, AxisKind kind);

} // namespace veltar::plot
