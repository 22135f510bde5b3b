// The unit's converter in time: it converts continuously at the output rate
// of its configuration, each conversion carrying Gaussian noise, and a read
// returns the latest finished conversion.
//
// Every noise draw is a function of the seed, the channel, the restart count
// and the conversion's number since the restart, not of how often the unit
// is read: two runs with one seed hold the same conversions, whatever was
// polled in between.
//
// A Converter starts exact: no noise, and a fresh conversion of the input at
// the very instant of each read (what tests of exact codes need). SetTimed
// and SetNoise make it behave like the real converter.
#pragma once

#include "unit_record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace veltar::sim {

class Converter
{
public:
    // The input of a channel, in volts, at a time in seconds.
    using Input = std::function<double(double)>;

    void SetSeed(std::uint64_t seed) { seed_ = seed; }
    std::uint64_t Seed() const { return seed_; }
    // On: conversions at the output rate. Off: every read converts anew.
    void SetTimed(bool timed) { timed_ = timed; }
    bool Timed() const { return timed_; }
    // The RMS noise of channel 1 or 2 in microvolts at the input; nothing:
    // the typical noise for the gain and output rate (noise_table.h).
    void SetNoise(int channel, std::optional<double> microvolts);
    std::optional<double> Noise(int channel) const;
    // The RMS noise in volts that channel's conversions carry under this
    // Mode and gain byte.
    double NoiseVolts(int channel, std::uint8_t mode, std::uint8_t gainByte) const;

    // A configuration written at `seconds`: conversions restart at the rate
    // of `mode`, the first result one period later; until then a read
    // returns the code from before.
    void Restart(std::uint8_t mode, double seconds);
    // The code of the latest finished conversion of channel 1 or 2 at
    // `seconds`, under this Mode and gain byte. With the gain byte's test
    // bit set the input is the converter's internal zero (0 V).
    std::uint32_t Read(
        int channel, std::uint8_t mode, std::uint8_t gainByte, double seconds, const Input &input);

private:
    struct ChannelState
    {
        // Number of the conversion held since the last restart; 0: none yet.
        std::uint64_t number = 0;
        std::uint32_t code = 0;
    };

    std::uint32_t Convert(int channel, std::uint8_t mode, std::uint8_t gainByte, double volts,
        std::uint64_t number) const;

    std::uint64_t seed_ = 1;
    bool timed_ = false;
    std::array<std::optional<double>, 2> noise_ {0.0, 0.0};
    double periodSeconds_ = ConversionPeriodSeconds(0);
    double restartSeconds_ = 0.0;
    std::uint64_t restarts_ = 0;
    std::array<ChannelState, 2> channels_ {};
};

} // namespace veltar::sim
