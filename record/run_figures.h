#pragma once

#include "noise_figures.h"
#include "temperature_figures.h"
#include "tick_row.h"

#include <cstdint>
#include <vector>

namespace veltar::record {

// What puts two readings of a channel in different sets: the channel's gain
// byte (gain and test mode) and the polarity and range bits of the mode byte.
// Output rate, buffer and modulator clock change no scale and split nothing.
struct ChannelSetKey
{
    int channel = 1; // 1 or 2
    std::uint8_t gainByte = 0;
    std::uint8_t scaleMode = 0; // the mode byte's Unipolar and RangeLow bits only

    friend bool operator==(const ChannelSetKey &, const ChannelSetKey &) = default;
};

// The key of channel 1 or 2 under a configuration record.
ChannelSetKey KeyOf(const DeviceConfig &config, int channel);

// The figures of one channel under one configuration.
struct ChannelSetFigures
{
    ChannelSetKey key;
    NoiseFigures figures;
};

// The figures of a whole recording, gathered row by row in memory bounded by
// the number of distinct configurations: per channel and configuration set
// (a set per key; returning to an earlier configuration adds to its set),
// and the temperature. Only a row's accepted readings count; the status of
// the row does not matter (a tick whose thermometer failed still has good
// channel readings).
class RunFigures
{
public:
    void Add(const TickRow &row);

    // Sets in the order they first appeared, channel 1 before channel 2
    // within a row.
    std::vector<ChannelSetFigures> ChannelSets() const;
    TemperatureFigures Temperature() const { return temperature_.Figures(); }
    long long Rows() const { return rows_; }

private:
    struct Set
    {
        ChannelSetKey key;
        NoiseAccumulator accumulator;
    };
    std::vector<Set> sets_;
    TemperatureAccumulator temperature_;
    long long rows_ = 0;
};

} // namespace veltar::record
