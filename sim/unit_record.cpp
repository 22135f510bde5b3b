/*
 * Takes apart the unit's Mode byte and a channel's gain byte into output rate, input range, flags
 * and gain, and derives one conversion's duration from the rate that ReadMode gives.
 */
#include "unit_record.h"

namespace veltar::sim {

namespace {

// The bits of the record, as the unit's documentation gives them.
constexpr std::uint8_t RateFast = 0x01; // 7.5 Hz
constexpr std::uint8_t RateSlow = 0x02; // 3.75 Hz
constexpr std::uint8_t HalfRange = 0x04;
constexpr std::uint8_t Buffer = 0x10;
constexpr std::uint8_t SlowClock = 0x20;
constexpr std::uint8_t Unipolar = 0x40;
constexpr std::uint8_t GainIndex = 0x07;
constexpr std::uint8_t TestMode = 0x08;

bool Has(std::uint8_t byte, std::uint8_t bit)
{
    return (byte & bit) != 0;
}

} // namespace

ModeReading ReadMode(std::uint8_t mode)
{
    ModeReading reading;
    // RateFast is tested first, so mode 0x03 gives 7.5 Hz, 0x02 gives 3.75 Hz and a byte with
    // neither bit gives 15 Hz.
    reading.rateHz = Has(mode, RateFast) ? 7.5 : Has(mode, RateSlow) ? 3.75 : 15.0;
    reading.rangeVolts = Has(mode, HalfRange) ? 1.25 : 2.5;
    reading.bufferOn = Has(mode, Buffer);
    reading.clock256 = Has(mode, SlowClock);
    reading.unipolar = Has(mode, Unipolar);
    return reading;
}

GainReading ReadGain(std::uint8_t gainByte)
{
    GainReading reading;
    reading.index = gainByte & GainIndex;
    // The index is masked to 0..7, so the shift stays within int; for example, byte 0x0D gives
    // index 5, gain 32 and test mode on.
    reading.gain = 1 << reading.index;
    reading.testMode = Has(gainByte, TestMode);
    return reading;
}

double ConversionPeriodSeconds(std::uint8_t mode)
{
    // rateHz is always 15, 7.5 or 3.75, never zero; at 15 Hz this gives about 0.0667 s.
    return 1.0 / ReadMode(mode).rateHz;
}

} // namespace veltar::sim
