/*
 * Answers the unit's command frames from a model of its inputs. Answer maps each command byte to a
 * reply payload and consults a per-command status override table. Reads of channels 1 and 2 go
 * through the converter, which samples InputVoltage over time. Each input and the room temperature
 * either holds a fixed value or follows slow sine waves whose phases come from the seed, with a
 * temperature-coupling term added to both channels. A configuration write restarts the converter,
 * and the latest codes, thermometer bytes and received configuration are kept for inspection.
 */
#include "unit_model.h"

#include "converter_model.h"
#include "random_draw.h"

#include <cmath>
#include <numbers>

namespace veltar::sim {

namespace {

constexpr std::uint8_t kIdentify = 3;
constexpr std::uint8_t kWriteConfig = 4;
constexpr std::uint8_t kReadChannel1 = 6;
constexpr std::uint8_t kReadChannel2 = 7;
constexpr std::uint8_t kReadThermometer = 8;

constexpr std::uint8_t kStatusDone = 0;
constexpr std::uint8_t kStatusExchangeError = 1;
constexpr std::uint8_t kStatusBadParameters = 4;

double SlowWave(double seconds, double periodSeconds, double phase)
{
    return std::sin(2.0 * std::numbers::pi * seconds / periodSeconds + phase);
}

constexpr double kTempcoReferenceCelsius = 25.0;
// Keeps the drift's draws apart from the converter's, which use channel 1 and 2.
constexpr std::uint64_t kDriftStream = 0xD21F7;

} // namespace

std::vector<std::uint8_t> UnitModel::Answer(
    std::uint8_t cmd, std::span<const std::uint8_t> payload, double seconds)
{
    // statuses_ has 256 entries, so any command byte indexes it.
    const std::uint8_t status = statuses_[cmd];
    switch (cmd) {
    case kIdentify:
        return {identity_.begin(), identity_.end()};
    case kWriteConfig:
        if (payload.size() != 3)
            return {status != kStatusDone ? status : kStatusBadParameters};
        // The configuration is recorded even when an override status is set, but only status 0
        // applies it.
        lastReceived_ = UnitConfig {payload[0], payload[1], payload[2]};
        if (status == kStatusDone)
            Reconfigure(*lastReceived_, seconds);
        return {status};
    case kReadChannel1:
    case kReadChannel2: {
        auto reply = ReadChannel(cmd == kReadChannel1 ? 1 : 2, seconds);
        // The override replaces the read's own status byte; it is 0 unless SetStatus changed it.
        reply[0] = status;
        return reply;
    }
    case kReadThermometer: {
        auto reply = ReadThermometer(seconds);
        reply[0] = status;
        return reply;
    }
    default:
        return {status != kStatusDone ? status : kStatusExchangeError};
    }
}

void UnitModel::SetInputVoltage(int channel, std::optional<double> volts)
{
    fixedVolts_.at(channel == 2 ? 1 : 0) = volts;
}

void UnitModel::Reconfigure(const UnitConfig &config, double seconds)
{
    // The conversions finished so far stay readable until the first one
    // under the new configuration.
    if (converter_.Timed()) {
        for (const int channel : {1, 2})
            converter_.Read(channel, config_.mode, channel == 1 ? config_.gain1 : config_.gain2,
                seconds, [this, channel](double at) { return InputVoltage(channel, at); });
    }
    config_ = config;
    converter_.Restart(config_.mode, seconds);
}

void UnitModel::SetTempco(int channel, double microvoltsPerDegree)
{
    tempco_.at(channel == 2 ? 1 : 0) = microvoltsPerDegree;
}

void UnitModel::SetSeed(std::uint64_t seed)
{
    converter_.SetSeed(seed);
    // Phase i is 2π times UniformDraw(seed, kDriftStream, i, 0), so the same seed always gives the
    // same five phases.
    for (std::size_t i = 0; i < phases_.size(); ++i)
        phases_[i] = 2.0 * std::numbers::pi * UniformDraw(seed, kDriftStream, i, 0);
}

double UnitModel::InputVoltage(int channel, double seconds) const
{
    const std::size_t index = channel == 2 ? 1 : 0;
    // Coupling example: a tempco of 100 µV/°C at 30 °C adds 100e-6 × 5 = 0.0005 V, to fixed and
    // drifting inputs alike.
    const double coupling
        = tempco_[index] * 1e-6 * (Temperature(seconds) - kTempcoReferenceCelsius);
    if (fixedVolts_[index])
        return *fixedVolts_[index] + coupling;
    // Two sources that wander slowly around a level, as a sensor output does.
    const auto &p = phases_;
    // Before coupling, channel 1 stays within 1.2345 ± 0.0104 V and channel 2 within -0.4321 ±
    // 0.0052 V.
    if (index == 0)
        return 1.2345 + 0.0100 * SlowWave(seconds, 60.0, p[0])
            + 0.0004 * SlowWave(seconds, 7.0, p[1]) + coupling;
    return -0.4321 + 0.0050 * SlowWave(seconds, 45.0, p[2]) + 0.0002 * SlowWave(seconds, 5.0, p[3])
        + coupling;
}

double UnitModel::Temperature(double seconds) const
{
    if (temperature_)
        return *temperature_;
    // The drifting temperature swings between 23.2 and 24.0 °C with a 120 s period.
    return 23.6 + 0.4 * SlowWave(seconds, 120.0, phases_[4]);
}

std::vector<std::uint8_t> UnitModel::ReadChannel(int channel, double seconds)
{
    const std::uint8_t gainByte = channel == 1 ? config_.gain1 : config_.gain2;
    const std::uint32_t code = converter_.Read(channel, config_.mode, gainByte, seconds,
        [this, channel](double at) { return InputVoltage(channel, at); });
    // The code is kept for LastCode and sent least significant byte first: 0x123456 goes out as 56
    // 34 12 after the status.
    lastCodes_.at(channel == 2 ? 1 : 0) = code;
    return {kStatusDone, static_cast<std::uint8_t>(code & 0xFFU),
        static_cast<std::uint8_t>((code >> 8U) & 0xFFU),
        static_cast<std::uint8_t>((code >> 16U) & 0xFFU)};
}

std::vector<std::uint8_t> UnitModel::ReadThermometer(double seconds)
{
    // A reply set by SetThermometerReply wins over the computed bytes; either way the bytes are
    // kept for LastThermometer.
    lastThermometer_
        = thermometerReply_ ? *thermometerReply_ : ThermometerBytes(Temperature(seconds));
    return {kStatusDone, lastThermometer_[0], lastThermometer_[1], lastThermometer_[2],
        lastThermometer_[3]};
}

} // namespace veltar::sim
