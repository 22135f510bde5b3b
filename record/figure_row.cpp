/*
 * Copies from a row, already as its CSV line gives it back, only the fields the figures read: each
 * channel keeps its presence, full-scale flag and code, and drops its volts.
 */
#include "figure_row.h"

namespace veltar::record {

namespace {

ChannelCode CodeOf(const ChannelValue &value)
{
    return {value.present, value.fullScale, value.code};
}

} // namespace

FigureRow FigureRowOf(const TickRow &written)
{
    FigureRow row;
    row.elapsed = written.elapsed;
    row.config = written.config;
    row.channel1 = CodeOf(written.channel1);
    row.channel2 = CodeOf(written.channel2);
    row.hasTemperature = written.hasTemperature;
    row.temperature = written.temperature;
    row.status = written.status;
    return row;
}

} // namespace veltar::record
