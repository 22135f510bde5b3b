#pragma once

#include "device_config.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace veltar {

// What one reading of a poll tick came to.
struct ReadingOutcome
{
    enum class State : std::uint8_t {
        NotAsked, // the tick did not ask for it (the thermometer box unchecked)
        Accepted, // a reply arrived and was accepted
        Rejected, // a reply arrived with an error status or the wrong command
        Lost, // no reply arrived (or the send failed)
    };
    State state = State::NotAsked;
    // Accepted channel: the 24-bit code as received, the record it was
    // converted under, and the volts it gave, converted once for every
    // consumer (the window's cells, the row, the CSV); at a full-scale code
    // no volts (NaN), `fullScale` set.
    std::int32_t code = 0;
    DeviceConfig config;
    double volts = std::numeric_limits<double>::quiet_NaN();
    bool fullScale = false;
    // Accepted thermometer: reply bytes 1 to 4 (low, sign, count remaining,
    // count per degree) and the degrees they give.
    std::array<std::uint8_t, 4> thermometerBytes {};
    long double temperature = 0;
    // Rejected or lost: the text the reading put on the status line.
    std::string message;
};

// The outcome of one timer tick, as the poll cycle hands it to its observer.
struct TickOutcome
{
    enum class Kind : std::uint8_t { BringUp, Poll };
    Kind kind = Kind::Poll;
    // The configuration record in force: the one last written to the unit,
    // or the one a bring-up writes.
    DeviceConfig config;
    // When the tick began, on the wall clock and on a monotonic clock.
    std::chrono::system_clock::time_point wallStart;
    std::chrono::steady_clock::time_point monotonicStart;
    // Bring-up: whether an identity reply arrived, the identity as received,
    // and whether it matched.
    bool identityReceived = false;
    std::string identity;
    bool identityMatched = false;
    // Poll: the three readings, in the order the tick asks for them.
    ReadingOutcome thermometer;
    ReadingOutcome channel1;
    ReadingOutcome channel2;
    // The last text the tick put on the status line; empty when it put none.
    std::string status;
};

// Told after every tick what it did. Set on the poll cycle when someone
// listens; with none set the cycle does nothing extra.
class TickObserver
{
public:
    virtual ~TickObserver() = default;
    virtual void TickDone(const TickOutcome &tick) = 0;
};

} // namespace veltar
