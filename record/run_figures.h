#pragma once

#include "figure_row.h"
#include "noise_figures.h"
#include "noise_run.h"
#include "noise_spectra.h"
#include "settling_rule.h"
#include "temperature_figures.h"
#include "tick_row.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The figures of one channel in one set: the configuration record in force,
// the noise figures of its accepted, in-range readings that are not
// settling (the settling ones counted in `figures.settlingCount`), and the
// Allan deviation and noise density over its longest run.
struct ChannelSetFigures
{
    ChannelSetKey key;
    DeviceConfig config;
    NoiseFigures figures;
    NoiseSpectra spectra;
    std::size_t set = 0; // 1, 2, ...: the set's place in the order of the sets' first rows
};

// The figures of a whole recording, gathered row by row. A set is the rows
// between two changes of the configuration record (or of the session, when
// the elapsed time steps back); SettlingRule says which of them settle. Every
// accepted reading that is not settling counts, whatever the row's status (a
// tick whose thermometer failed still has good channel readings); the runs
// for the Allan deviation and the spectrum take only `ok` rows. Memory: the
// figures of every set, and the longest run of the current one (a set's
// spectra are computed when it ends). The temperature takes every row.
//
// The figures take each row as its CSV line gives it back (the elapsed time
// in whole milliseconds, the temperature in tenths), so that a file read
// back gives the very numbers of the live run.
class RunFigures
{
public:
    // The next row of a recording as it is made; the settling rule places it.
    void Add(const TickRow &row);
    // Adds a row as it is made whose place under the settling rule was found
    // by the caller over a longer sequence (the rows between two cursors:
    // the sets and settling are those of all the rows). The first row added
    // starts new sets. Not to be mixed with Add(row) on one object.
    void Add(const TickRow &row, const RowPlace &place);
    // The same for a row read back from a file, already as written (the
    // elapsed time in whole milliseconds, the temperature in tenths).
    void AddPlaced(const TickRow &written, RowPlace place);
    // The same with only the fields the figures read.
    void AddPlaced(const FigureRow &written, RowPlace place);

    // One entry per channel and set in the order of the sets' first rows,
    // channel 1 before channel 2; a channel without any accepted reading in
    // a set has no entry.
    std::vector<ChannelSetFigures> ChannelSets() const;
    TemperatureFigures Temperature() const { return temperature_.Figures(); }
    long long Rows() const { return rows_; }

private:
    struct Set
    {
        ChannelSetKey key;
        DeviceConfig config;
        NoiseAccumulator accumulator;
        std::size_t settling = 0;
        LongestRun runs;
        std::optional<NoiseSpectra> spectra; // once the set has ended
        std::size_t number = 0; // from 1
    };
    void CloseCurrentSets();
    void AddReading(Set &set, const ChannelCode &value, const FigureRow &row, bool settling);

    std::vector<Set> sets_;
    bool open_ = false; // the last two sets are the current ones
    SettlingRule settlingRule_;
    TemperatureAccumulator temperature_;
    long long rows_ = 0;
};

} // namespace veltar::record
