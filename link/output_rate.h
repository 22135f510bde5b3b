// The unit's output rate and conversion period, read from the Mode byte of
// its configuration record. The unit converts continuously at this rate, so
// a channel read more often than once a period returns the same code again.
#pragma once

#include "device_config.h"

#include <cstdint>

namespace veltar {

// 7.5 Hz when Mode bit 0x01 is set (whatever bit 0x02 says), else 3.75 Hz
// when bit 0x02 is set, else 15 Hz.
constexpr double OutputRateHz(std::uint8_t mode)
{
    if ((mode & ModeBit::Rate7_5Hz) != 0)
        return 7.5;
    if ((mode & ModeBit::Rate3_75Hz) != 0)
        return 3.75;
    return 15.0;
}

// The time one conversion takes at the rate of `mode`, in seconds.
constexpr double ConversionPeriodSeconds(std::uint8_t mode)
{
    return 1.0 / OutputRateHz(mode);
}

} // namespace veltar
