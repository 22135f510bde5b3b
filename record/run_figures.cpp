/*
 * Gathers noise and temperature figures row by row. Each row is placed by the settling rule, or by
 * a place the caller found, and reduced to the fields as written, then to a FigureRow. Its two
 * channel readings then go into the current pair of sets, and a new pair is opened whenever a set
 * starts. A pair's spectra are computed from its longest run when the pair closes. ChannelSets
 * reports every set and computes the open pair's spectra on the spot.
 */
#include "run_figures.h"

#include "csv_format.h"
#include "device_config.h"
#include "row_builder.h"

namespace veltar::record {

ChannelSetKey KeyOf(const DeviceConfig &config, int channel)
{
    // Only the Unipolar and RangeLow bits of the mode byte go into the key.
    return {channel, ChannelGainByte(config, channel),
        static_cast<std::uint8_t>(config.Mode & (ModeBit::Unipolar | ModeBit::RangeLow))};
}

void RunFigures::Add(const TickRow &row)
{
    // The no_link flag lets the rule restart the settling window on the row after it.
    Add(row, settlingRule_.Place(row.config, row.elapsed, row.status == RowStatus::NoLink));
}

void RunFigures::Add(const TickRow &row, const RowPlace &place)
{
    AddPlaced(AsWritten(row), place);
}

void RunFigures::AddPlaced(const TickRow &written, RowPlace place)
{
    AddPlaced(FigureRowOf(written), place);
}

void RunFigures::AddPlaced(const FigureRow &row, RowPlace place)
{
    ++rows_;
    if (place.newSet || !open_) {
        CloseCurrentSets();
        for (const int channel : {1, 2}) {
            const ChannelSetKey key = KeyOf(row.config, channel);
            // The numbering counts pairs: with 2k sets already, channel 1 gets 2k / 2 + 1 and
            // channel 2 gets (2k + 1) / 2 + 1, both k + 1.
            sets_.push_back({key, row.config, NoiseAccumulator(key.gainByte, key.scaleMode), 0,
                LongestRun {}, std::nullopt, sets_.size() / 2 + 1});
        }
        open_ = true;
    }
    // The open pair is always the last two entries of sets_.
    AddReading(sets_[sets_.size() - 2], row.channel1, row, place.settling);
    AddReading(sets_[sets_.size() - 1], row.channel2, row, place.settling);
    if (row.hasTemperature)
        temperature_.Add(row.temperature);
}

void RunFigures::AddReading(Set &set, const ChannelCode &value, const FigureRow &row, bool settling)
{
    // A missing reading and a settling one both break the run; only present settling readings are
    // counted as settling.
    if (!value.present || settling) {
        set.settling += value.present ? 1 : 0;
        set.runs.Break();
        return;
    }
    // Every present, non-settling reading feeds the noise figures, whatever the row's status; only
    // the run is limited to ok rows.
    set.accumulator.Add(row.elapsed, value.code);
    // A run holds consecutive ok rows with an in-range reading of the channel.
    if (value.fullScale || row.status != RowStatus::Ok)
        set.runs.Break();
    else
        set.runs.Add(row.elapsed, SignedCode(value.code, set.key.scaleMode));
}

void RunFigures::CloseCurrentSets()
{
    if (!open_)
        return;
    // Only the open pair is closed; earlier sets already hold their spectra.
    for (std::size_t i = sets_.size() - 2; i < sets_.size(); ++i) {
        sets_[i].spectra = SpectraOf(sets_[i].runs.Longest());
        // The run is dropped once it is summarized, so only the open pair's run stays in memory.
        sets_[i].runs = LongestRun {};
    }
    open_ = false;
}

std::vector<ChannelSetFigures> RunFigures::ChannelSets() const
{
    std::vector<ChannelSetFigures> figures;
    for (const Set &set : sets_) {
        NoiseFigures noise = set.accumulator.Figures();
        noise.settlingCount = set.settling;
        // Sets with no reading of any kind produce no entry.
        if (noise.count + noise.fullScaleCount + noise.settlingCount == 0)
            continue;
        figures.push_back({set.key, set.config, noise,
            set.spectra ? *set.spectra : SpectraOf(set.runs.Longest()), set.number});
    }
    return figures;
}

} // namespace veltar::record
