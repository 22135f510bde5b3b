// What the unit answers, frame content only: no line, no timing, no faults of
// the line. Not thread-safe by itself; UnitSimulator guards it.
#pragma once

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

    UnitConfig Configuration() const { return config_; }
    std::optional<UnitConfig> LastConfigurationReceived() const { return lastReceived_; }
    std::uint32_t LastCode(int channel) const { return lastCodes_.at(channel == 2 ? 1 : 0); }
    std::array<std::uint8_t, 4> LastThermometer() const { return lastThermometer_; }

    // The input voltage of channel 1 or 2 at `seconds`.
    double InputVoltage(int channel, double seconds) const;
    double Temperature(double seconds) const;

private:
    std::vector<std::uint8_t> ReadChannel(int channel, double seconds);
    std::vector<std::uint8_t> ReadThermometer(double seconds);

    std::array<std::uint8_t, 256> statuses_ {};
    std::string identity_ = kUnitIdentity;
    std::array<std::optional<double>, 2> fixedVolts_ {};
    std::optional<double> temperature_;
    std::optional<std::array<std::uint8_t, 4>> thermometerReply_;
    UnitConfig config_;
    std::optional<UnitConfig> lastReceived_;
    std::array<std::uint32_t, 2> lastCodes_ {};
    std::array<std::uint8_t, 4> lastThermometer_ {};
};

} // namespace veltar::sim
