/*
 * Keeps rolling windows of each channel's accepted readings for the live noise figures. Add passes
 * each row through the settling rule. A new set clears both channels and raises the generation,
 * and AddChannel then files each channel's reading into the settling count, the full-scale flags,
 * the sample deque and the longest-run tracker. The queries take the newest N from those deques
 * when called, so changing N loses nothing up to MaxSamples. SpectraRun's readers compare
 * Generation to tell whether their cached results are still current.
 */
#include "recent_readings.h"

#include "row_builder.h"

#include <algorithm>

namespace veltar {

namespace {

// Drops from the front, so only the newest `bound` items remain; 1025 items with bound 1024 lose
// just the oldest one.
template <typename T> void KeepNewest(std::deque<T> &values, std::size_t bound)
{
    while (values.size() > bound)
        values.pop_front();
}

} // namespace

bool RecentReadings::Add(const record::TickRow &row)
{
    const record::RowPlace place
        = settlingRule_.Place(row.config, row.elapsed, row.status == record::RowStatus::NoLink);
    // Becomes true only when some channel already had a key, so the new set begun by the very
    // first row reports false.
    bool restarted = false;
    if (place.newSet) {
        ++generation_;
        for (int channel = 1; channel <= 2; ++channel) {
            ChannelSet &set = channels_[channel - 1];
            restarted = restarted || set.key.has_value();
            // Replacing the whole ChannelSet also resets its samples, flags, settling count and
            // runs; the key is then taken from this row's configuration.
            set = ChannelSet {};
            set.key = record::KeyOf(row.config, channel);
        }
    }
    for (int channel = 1; channel <= 2; ++channel)
        AddChannel(channels_[channel - 1], row, channel, place.settling);
    if (row.hasTemperature) {
        temperatures_.push_back(row.temperature);
        KeepNewest(temperatures_, MaxSamples);
    }
    return restarted;
}

void RecentReadings::AddChannel(
    ChannelSet &set, const record::TickRow &row, int channel, bool settling)
{
    const record::ChannelValue &value = record::RowChannel(row, channel);
    // A missing reading is not counted as settling, but it still breaks the run, so no run spans a
    // gap.
    if (!value.present || settling) {
        set.settling += value.present ? 1 : 0;
        set.runs.Break();
        return;
    }
    // Full-scale readings are counted over the same newest accepted readings
    // the set covers, but give no sample.
    set.fullScale.push_back(value.fullScale);
    KeepNewest(set.fullScale, MaxSamples);
    if (!value.fullScale) {
        set.samples.push_back({row.elapsed, value.code});
        KeepNewest(set.samples, MaxSamples);
    }
    // A reading whose row status is not Ok still enters the samples, but it ends the current run,
    // so the spectra see only unbroken Ok stretches of signed codes.
    if (value.fullScale || row.status != record::RowStatus::Ok)
        set.runs.Break();
    else
        set.runs.Add(row.elapsed, record::SignedCode(value.code, set.key->scaleMode));
}

void RecentReadings::Reset()
{
    // Unlike a new set started by Add, Reset keeps each channel's key, so Key and Figures still
    // report the last configuration.
    ++generation_;
    for (ChannelSet &set : channels_) {
        set.samples.clear();
        set.fullScale.clear();
        set.settling = 0;
        set.runs = record::LongestRun {};
    }
    temperatures_.clear();
}

void RecentReadings::SetSamples(std::size_t samples)
{
    // For example, 0 becomes 1 and 5000 becomes 1024. The stored deques are untouched, so widening
    // N at once shows readings kept from before.
    samples_ = std::clamp<std::size_t>(samples, 1, MaxSamples);
}

record::NoiseFigures RecentReadings::Figures(int channel) const
{
    const ChannelSet &set = channels_[channel - 1];
    // Before any set has begun, the figures are computed with a zero gain byte and a zero scale
    // mode for this channel.
    const record::ChannelSetKey key = set.key.value_or(record::ChannelSetKey {channel, 0, 0});
    // n never exceeds the deque's size, so end() - n stays inside the deque.
    const std::size_t n = std::min(samples_, set.samples.size());
    const std::vector<record::NoiseSample> newest(set.samples.end() - n, set.samples.end());
    record::NoiseFigures figures = record::ComputeNoiseFigures(newest, key.gainByte, key.scaleMode);
    // The full-scale flags are windowed separately from the samples. Their newest N can therefore
    // include full-scale readings that left no sample.
    const std::size_t accepted = std::min(samples_, set.fullScale.size());
    figures.fullScaleCount = static_cast<std::size_t>(
        std::count(set.fullScale.end() - accepted, set.fullScale.end(), true));
    // The settling count is not windowed: it covers everything since the set began.
    figures.settlingCount = set.settling;
    return figures;
}

std::vector<std::int32_t> RecentReadings::Codes(int channel) const
{
    const ChannelSet &set = channels_[channel - 1];
    const std::size_t n = std::min(samples_, set.samples.size());
    std::vector<std::int32_t> codes;
    codes.reserve(n);
    for (auto it = set.samples.end() - n; it != set.samples.end(); ++it)
        codes.push_back(it->code);
    return codes;
}

std::optional<record::ChannelSetKey> RecentReadings::Key(int channel) const
{
    return channels_[channel - 1].key;
}

record::NoiseSpectra RecentReadings::Spectra(int channel) const
{
    return record::SpectraOf(channels_[channel - 1].runs.Longest());
}

const record::NoiseRun &RecentReadings::SpectraRun(int channel) const
{
    return channels_[channel - 1].runs.Longest();
}

record::TemperatureFigures RecentReadings::Temperature() const
{
    record::TemperatureAccumulator accumulator;
    // Temperatures are windowed by the same N as the channels.
    const std::size_t n = std::min(samples_, temperatures_.size());
    for (auto it = temperatures_.end() - n; it != temperatures_.end(); ++it)
        accumulator.Add(*it);
    return accumulator.Figures();
}

} // namespace veltar
