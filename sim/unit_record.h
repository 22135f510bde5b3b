// The configuration record as the unit reads it: the Mode byte and each
// channel's gain byte, taken apart into what the converter does with them.
//
// The simulator reads the record on its own and shares no code with the
// front end's reading of it, so that a misreading on either side shows up
// as a disagreement between the two.
#pragma once

#include <cstdint>

namespace veltar::sim {

struct ModeReading
{
    // 7.5 Hz with bit 0x01 set (whatever 0x02 says), else 3.75 Hz with bit
    // 0x02 set, else 15 Hz.
    double rateHz = 15.0;
    double rangeVolts = 2.5; // ±1.25 V with bit 0x04 set, else ±2.5 V
    bool bufferOn = false; // bit 0x10
    bool clock256 = false; // bit 0x20: modulator clock fosc/256, else fosc/128
    bool unipolar = false; // bit 0x40, else bipolar
};

struct GainReading
{
    int index = 0; // bits 0 to 2
    int gain = 1; // 2 to the power of the index: 1 to 128
    bool testMode = false; // bit 3 (0x08): the channel's input is the internal zero
};

ModeReading ReadMode(std::uint8_t mode);
GainReading ReadGain(std::uint8_t gainByte);

// The time one conversion takes at the rate of `mode`, in seconds.
double ConversionPeriodSeconds(std::uint8_t mode);

} // namespace veltar::sim
