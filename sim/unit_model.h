// What the unit answers, frame content only: no line, no timing, no faults of
// the line. Not thread-safe by itself; UnitSimulator guards it.
#pragma once

#include "converter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace veltar::sim {

// The unit's configuration record, as command 4 carries it.
struct UnitConfig
{
    std::uint8_t mode = 0;
    std::uint8_t gain1 = 0;
    std::uint8_t gain2 = 0;

    bool operator==(const UnitConfig &) const = default;
};

inline constexpr char kUnitIdentity[] = "VELTAR-2T V1.0";

class UnitModel
{
public:
    UnitModel() { SetSeed(1); }

    // The reply payload to command `cmd` with `payload`, `seconds` after the
    // unit was switched on (the inputs drift with time):
    //   3: the identity text;  4: status (4 unless the payload has 3 bytes);
    //   6, 7: status and the channel's code, least significant byte first;
    //   8: status and the four thermometer bytes;  any other: status 1.
    // A status set with SetStatus replaces the status byte (not for 3, whose
    // reply has none); command 4 takes a configuration only with status 0.
    std::vector<std::uint8_t> Answer(
        std::uint8_t cmd, std::span<const std::uint8_t> payload, double seconds);

    void SetStatus(std::uint8_t cmd, std::uint8_t status) { statuses_[cmd] = status; }
    void ClearStatuses() { statuses_.fill(0); }
    // The identity text; cut to the 16 bytes that one reply carries.
    void SetIdentity(const std::string &identity) { identity_ = identity.substr(0, 16); }
    // A fixed input voltage for channel 1 or 2; nothing: the drifting input.
    void SetInputVoltage(int channel, std::optional<double> volts);
    // A fixed temperature; nothing: the drifting room temperature.
    void SetTemperature(std::optional<double> celsius) { temperature_ = celsius; }
    // Fixed thermometer bytes 1 to 4; nothing: computed from the temperature.
    void SetThermometerReply(std::optional<std::array<std::uint8_t, 4>> bytes)
    {
        thermometerReply_ = bytes;
    }
    // How much channel 1 or 2's input follows the temperature, in microvolts
    // per degree away from 25 degrees (0 by default).
    void SetTempco(int channel, double microvoltsPerDegree);
    // Fixes the noise draws and the phases of the drifting inputs.
    void SetSeed(std::uint64_t seed);
    // The converter: its noise and its timing (converter.h).
    Converter &converter() { return converter_; }
    const Converter &converter() const { return converter_; }

    UnitConfig Configuration() const { return config_; }
    std::optional<UnitConfig> LastConfigurationReceived() const { return lastReceived_; }
    std::uint32_t LastCode(int channel) const { return lastCodes_.at(channel == 2 ? 1 : 0); }
    std::array<std::uint8_t, 4> LastThermometer() const { return lastThermometer_; }

    // The input voltage of channel 1 or 2 at `seconds`, temperature
    // coupling included.
    double InputVoltage(int channel, double seconds) const;
    double Temperature(double seconds) const;

private:
    void Reconfigure(const UnitConfig &config, double seconds);
    std::vector<std::uint8_t> ReadChannel(int channel, double seconds);
    std::vector<std::uint8_t> ReadThermometer(double seconds);

    std::array<std::uint8_t, 256> statuses_ {};
    std::string identity_ = kUnitIdentity;
    std::array<std::optional<double>, 2> fixedVolts_ {};
    std::optional<double> temperature_;
    std::optional<std::array<std::uint8_t, 4>> thermometerReply_;
    std::array<double, 2> tempco_ {};
    // Phases of the slow waves of the drifting inputs and temperature.
    std::array<double, 5> phases_ {};
    Converter converter_;
    UnitConfig config_;
    std::optional<UnitConfig> lastReceived_;
    std::array<std::uint32_t, 2> lastCodes_ {};
    std::array<std::uint8_t, 4> lastThermometer_ {};
};

} // namespace veltar::sim
