/*
 * Keeps each channel's Allan and spectrum figures from the readings' spectra run and recomputes
 * them only when Due finds that run changed enough, recording the generation, first elapsed time
 * and length it used.
 */
#include "live_spectra.h"

#include "recent_readings.h"

#include <algorithm>

namespace veltar {

// Due when nothing was computed yet or the readings' generation changed; when either length is
// zero, only if they differ; when the run starts elsewhere or shrank; otherwise after growth of
// max(4, length/64): from 1000 readings at 1015, from 100 at 104.
bool LiveSpectra::Due(const Channel &channel, std::uint64_t generation, const record::NoiseRun &run)
{
    if (!channel.set || channel.generation != generation)
        return true;
    const std::size_t length = run.Size();
    if (length == 0 || channel.length == 0)
        return length != channel.length;
    // Another run of the set became the longest one.
    if (run.elapsed.front() != channel.firstElapsed || length < channel.length)
        return true;
    return length - channel.length >= std::max(MinimumGrowth, channel.length / 64);
}

bool LiveSpectra::Update(const RecentReadings &readings)
{
    bool changed = false;
    for (int number = 1; number <= 2; ++number) {
        Channel &channel = channels_[static_cast<std::size_t>(number - 1)];
        const std::optional<record::ChannelSetKey> key = readings.Key(number);
        if (!key) {
            // A channel that loses its key counts as changed only if it had a set to remove from
            // the plots.
            changed = changed || channel.set.has_value();
            channel = Channel {};
            continue;
        }
        const record::NoiseRun &run = readings.SpectraRun(number);
        if (!Due(channel, readings.Generation(), run))
            continue;
        record::ChannelSetFigures set;
        set.key = *key;
        set.figures.lsbVolts = record::CodeStepVolts(key->gainByte, key->scaleMode);
        set.spectra = record::SpectraOf(run);
        channel.set = std::move(set);
        channel.generation = readings.Generation();
        // An empty run records zero as its first elapsed time; Due compares it only when both
        // lengths are nonzero.
        channel.firstElapsed = run.Size() > 0 ? run.elapsed.front() : 0;
        channel.length = run.Size();
        changed = true;
    }
    return changed;
}

std::vector<record::ChannelSetFigures> LiveSpectra::Sets() const
{
    std::vector<record::ChannelSetFigures> sets;
    for (const Channel &channel : channels_) {
        if (channel.set)
            sets.push_back(*channel.set);
    }
    return sets;
}

} // namespace veltar
