/*
 * Models the converter's timing and noise for two channel slots. Untimed, each Read converts anew.
 * Timed, Read works out from the clock which conversion has finished since the last Restart,
 * converts the input at that conversion's finish time and caches the code, so reads within one
 * period return the same code. Convert zeroes the input in test mode and adds Gaussian noise keyed
 * on seed, channel, restart count and conversion number, then produces the code with ChannelCode.
 */
#include "converter.h"

#include "converter_model.h"
#include "noise_table.h"
#include "random_draw.h"
#include "unit_record.h"

#include <algorithm>
#include <cmath>

namespace veltar::sim {

namespace {

std::size_t Index(int channel)
{
    // Channel 2 maps to slot 1 and every other value, 1 included, to slot 0.
    return channel == 2 ? 1 : 0;
}

} // namespace

void Converter::SetNoise(int channel, std::optional<double> microvolts)
{
    noise_[Index(channel)] = microvolts;
}

std::optional<double> Converter::Noise(int channel) const
{
    return noise_[Index(channel)];
}

double Converter::NoiseVolts(int channel, std::uint8_t mode, std::uint8_t gainByte) const
{
    const std::optional<double> microvolts = noise_[Index(channel)];
    return (microvolts ? *microvolts : TypicalNoiseMicrovolts(mode, gainByte)) * 1e-6;
}

void Converter::Restart(std::uint8_t mode, double seconds)
{
    periodSeconds_ = ConversionPeriodSeconds(mode);
    restartSeconds_ = seconds;
    // The restart count is part of every noise key, so conversion n after a restart draws
    // differently from conversion n before it.
    ++restarts_;
    // Numbers reset but codes stay, so reads before the first period return the code from before
    // the restart.
    for (ChannelState &channel : channels_)
        channel.number = 0;
}

std::uint32_t Converter::Read(
    int channel, std::uint8_t mode, std::uint8_t gainByte, double seconds, const Input &input)
{
    ChannelState &state = channels_[Index(channel)];
    if (!timed_) {
        ++state.number;
        state.code = Convert(channel, mode, gainByte, input(seconds), state.number);
        return state.code;
    }
    // Conversion n (1, 2, ...) finishes n periods after the restart; a clock
    // that stands before the restart has seen none.
    const double periods = (seconds - restartSeconds_) / periodSeconds_;
    // The negated test also sends a NaN quotient here.
    if (!(periods >= 1.0))
        return state.code;
    // Capping at 1e18 keeps the cast in range for huge or infinite quotients. With a restart at 10
    // s, a 0.25 s period and a read at 10.6 s, periods is 2.4, so conversion 2 applies, taken from
    // the input at 10.5 s.
    const auto number = static_cast<std::uint64_t>(std::floor(std::min(periods, 1e18)));
    if (number != state.number) {
        const double finished = restartSeconds_ + static_cast<double>(number) * periodSeconds_;
        state.number = number;
        state.code = Convert(channel, mode, gainByte, input(finished), number);
    }
    return state.code;
}

std::uint32_t Converter::Convert(
    int channel, std::uint8_t mode, std::uint8_t gainByte, double volts, std::uint64_t number) const
{
    if (ReadGain(gainByte).testMode)
        volts = 0.0;
    const double sigma = NoiseVolts(channel, mode, gainByte);
    if (sigma > 0.0)
        volts
            += sigma * GaussianDraw(seed_, static_cast<std::uint64_t>(channel), restarts_, number);
    return ChannelCode(mode, gainByte, volts);
}

} // namespace veltar::sim
