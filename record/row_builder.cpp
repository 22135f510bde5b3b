/*
 * Turns the outcome of one tick into a CSV row, or into none. Build keeps the first row's
 * monotonic start, so elapsed counts from it, and remembers the config of the last accepted
 * channel reading for every later row. A bring-up tick without the identity gives a NoLink row
 * carrying the tick's status. A poll tick fills in each accepted channel and temperature, and its
 * status is NoLink if any reading was lost, UnitError if any was rejected, otherwise Ok.
 */
#include "row_builder.h"

#include "measurement.h"

namespace veltar::record {

namespace {

bool Asked(const ReadingOutcome &reading)
{
    return reading.state != ReadingOutcome::State::NotAsked;
}

ChannelValue ChannelFrom(const ReadingOutcome &reading)
{
    ChannelValue value;
    if (reading.state != ReadingOutcome::State::Accepted)
        return value;
    value.present = true;
    value.code = reading.code;
    value.fullScale = reading.fullScale;
    value.volts = reading.volts;
    return value;
}

RowStatus PollStatus(const TickOutcome &tick)
{
    bool lost = false;
    bool rejected = false;
    // Lost outranks rejected, checked across all three readings.
    for (const ReadingOutcome *reading : {&tick.thermometer, &tick.channel1, &tick.channel2}) {
        lost = lost || reading->state == ReadingOutcome::State::Lost;
        rejected = rejected || reading->state == ReadingOutcome::State::Rejected;
    }
    if (lost)
        return RowStatus::NoLink;
    return rejected ? RowStatus::UnitError : RowStatus::Ok;
}

} // namespace

std::optional<TickRow> RowBuilder::Build(const TickOutcome &tick)
{
    // A bring-up that received the identity gives no row, and does not set the start either.
    if (tick.kind == TickOutcome::Kind::BringUp && tick.identityReceived)
        return std::nullopt;
    if (!start_)
        start_ = tick.monotonicStart;

    TickRow row;
    row.time = tick.wallStart;
    // Elapsed is in seconds as a double: a tick 1500 ms after the first gives 1.5.
    row.elapsed = std::chrono::duration<double>(tick.monotonicStart - *start_).count();
    if (tick.kind == TickOutcome::Kind::BringUp) {
        // The last config read from a channel is preferred over the one the tick carries.
        row.config = lastConfig_.value_or(tick.config);
        row.status = RowStatus::NoLink;
        row.message = tick.status;
        return row;
    }

    if (tick.channel1.state == ReadingOutcome::State::Accepted)
        lastConfig_ = tick.channel1.config;
    else if (tick.channel2.state == ReadingOutcome::State::Accepted)
        lastConfig_ = tick.channel2.config;
    row.config = lastConfig_.value_or(tick.config);
    row.channel1 = ChannelFrom(tick.channel1);
    row.channel2 = ChannelFrom(tick.channel2);
    if (Asked(tick.thermometer) && tick.thermometer.state == ReadingOutcome::State::Accepted) {
        row.hasTemperature = true;
        row.temperature = tick.thermometer.temperature;
    }
    row.status = PollStatus(tick);
    // Only a row that is not ok gets the status text, which keeps to the reader's rule that an ok
    // row has an empty message.
    if (row.status != RowStatus::Ok)
        row.message = tick.status;
    return row;
}

const ChannelValue &RowChannel(const TickRow &row, int channel)
{
    // Any channel other than 2 gives channel 1.
    return channel == 2 ? row.channel2 : row.channel1;
}

std::uint8_t ChannelGainByte(const DeviceConfig &config, int channel)
{
    return channel == 2 ? config.Gain2 : config.Gain1;
}

} // namespace veltar::record
