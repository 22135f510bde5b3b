/*
 * Accumulates the rows of one attempt at a sweep step and turns them into one result per channel.
 * Add feeds every row to the run figures and the settling rule, but only ok rows past settling
 * count toward the step's N. Results then gives each channel the figures of the set that matches
 * the step's record, or undefined figures when none does.
 */
#include "sweep_step_figures.h"

namespace veltar::recorder {

SweepStepFigures::SweepStepFigures(const SweepStep &step, SweepInput input)
    : step_(step)
    , input_(input)
{ }

void SweepStepFigures::Add(const record::TickRow &row)
{
    ++rows_;
    figures_.Add(row);
    const record::RowPlace place
        = settling_.Place(row.config, row.elapsed, row.status == record::RowStatus::NoLink);
    // The first row with a temperature sets it; later readings are ignored.
    if (!temperature_ && row.hasTemperature)
        temperature_ = row.temperature;
    if (place.settling || row.status != record::RowStatus::Ok)
        return;
    if (!firstKept_)
        firstKept_ = row.time;
    ++counted_;
}

std::vector<SweepResult> SweepStepFigures::Results() const
{
    std::vector<SweepResult> results;
    const std::vector<record::ChannelSetFigures> sets = figures_.ChannelSets();
    for (const int channel : {1, 2}) {
        SweepResult result;
        result.step = step_;
        result.channel = channel;
        result.input = input_;
        result.temperature = temperature_;
        // The epoch is used when no row was kept; SweepLine leaves the time empty in that case.
        result.time = firstKept_.value_or(std::chrono::system_clock::time_point {});
        // No reading at all: every figure undefined.
        result.figures = record::NoiseAccumulator(
            channel == 1 ? step_.config.Gain1 : step_.config.Gain2, step_.config.Mode)
                             .Figures();
        // The last set of the channel is the step's own (its rows all carry
        // the step's record once the first has).
        for (const record::ChannelSetFigures &set : sets) {
            // Later matches overwrite earlier ones, so the last matching set wins.
            if (set.key.channel == channel && set.config.Mode == step_.config.Mode
                && set.config.Gain1 == step_.config.Gain1
                && set.config.Gain2 == step_.config.Gain2) {
                result.figures = set.figures;
                result.spectra = set.spectra;
            }
        }
        results.push_back(result);
    }
    return results;
}

} // namespace veltar::recorder
