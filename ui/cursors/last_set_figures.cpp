/*
 * Reduces a span's figures to what a window shows: each channel's last set and the temperature,
 * after an optional KeepCodesOnly pass that the set count also reflects.
 */
#include "last_set_figures.h"

#include "span_figures.h"

namespace veltar {

LastSetFigures LastSetsOf(const record::RunFigures &figures, bool codesOnly)
{
    std::vector<record::ChannelSetFigures> sets = figures.ChannelSets();
    if (codesOnly)
        record::KeepCodesOnly(sets);
    LastSetFigures shown;
    shown.sets = sets.size();
    shown.temperature = figures.Temperature();
    for (int channel = 1; channel <= 2; ++channel) {
        // Searched from the back, so the first match is the newest set; a channel without sets
        // keeps its defaults.
        for (auto set = sets.rbegin(); set != sets.rend(); ++set) {
            if (set->key.channel != channel)
                continue;
            const auto i = static_cast<std::size_t>(channel - 1);
            shown.channels[i] = set->figures;
            shown.spectra[i] = set->spectra;
            shown.lsbVolts[i] = set->figures.lsbVolts;
            break;
        }
    }
    return shown;
}

} // namespace veltar
