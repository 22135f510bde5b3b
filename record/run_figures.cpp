#include "run_figures.h"

#include "device_config.h"
#include "row_builder.h"

#include <algorithm>

namespace veltar::record {

ChannelSetKey KeyOf(const DeviceConfig &config, int channel)
{
    return {channel, ChannelGainByte(config, channel),
        static_cast<std::uint8_t>(config.Mode & (ModeBit::Unipolar | ModeBit::RangeLow))};
}

void RunFigures::Add(const TickRow &row)
{
    ++rows_;
    for (const int channel : {1, 2}) {
        const ChannelValue &value = RowChannel(row, channel);
        if (!value.present)
            continue;
        const ChannelSetKey key = KeyOf(row.config, channel);
        auto set = std::find_if(sets_.begin(), sets_.end(),
            [&key](const Set &candidate) { return candidate.key == key; });
        if (set == sets_.end())
            set = sets_.insert(
                sets_.end(), Set {key, NoiseAccumulator(key.gainByte, key.scaleMode)});
        set->accumulator.Add(row.elapsed, value.code);
    }
    if (row.hasTemperature)
        temperature_.Add(row.temperature);
}

std::vector<ChannelSetFigures> RunFigures::ChannelSets() const
{
    std::vector<ChannelSetFigures> figures;
    figures.reserve(sets_.size());
    for (const Set &set : sets_)
        figures.push_back({set.key, set.accumulator.Figures()});
    return figures;
}

} // namespace veltar::record
