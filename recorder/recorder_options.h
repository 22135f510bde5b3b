#pragma once

#include "broker_url.h"
#include "device_config.h"
#include "duration_text.h"
#include "result.h"
#include "sweep_options.h"

#include <optional>
#include <string>
#include <vector>

namespace veltar::recorder {

using namespace std::chrono_literals;

// The shortest interval the recorder accepts: one poll tick's wire time at
// 19200 baud (25.5 ms with the thermometer, 16.7 ms without) and 13 ms for
// the unit's turnaround, the port's latency and a busy machine, rounded up.
// The exchanges already run back to back with no wait beyond the reply's
// own time (a tick takes its wire time and about 0.6 ms); what a slot must
// leave room for is how late a tick may start and end when other programs
// keep the processors busy (bench_tick_spread takes a slot apart: a reply
// may then come 4 to 8 ms late). With 2 ms an exchange a loaded two-core
// machine overran up to 9 % of the slots; with this margin and the short
// time slice the recorder asks for, under 1 %.
inline constexpr Duration MinIntervalWithThermometer = 39ms;
inline constexpr Duration MinIntervalWithoutThermometer = 30ms;

// Everything veltar-log was asked to do, with the settings file already read
// and the options laid over it.
struct RecorderOptions
{
    std::string port;
    std::optional<std::string> output; // none: rows to standard output
    bool append = false;
    bool force = false;
    Duration interval = 500ms;
    std::optional<Duration> duration;
    std::optional<long long> samples;
    std::optional<Duration> connectTimeout;
    DeviceConfig config; // the record written to the unit
    bool thermometer = true;
    std::optional<std::string> settingsFile;
    std::optional<std::string> plotFile;
    bool stats = false;
    SweepOptions sweep; // --sweep and its options
    // Rows also published to an MQTT broker: where, and how.
    std::optional<publish::BrokerUrl> mqtt;
    Duration mqttKeepAlive = 30s;
    std::optional<std::string> mqttUser;
    std::optional<std::string> mqttPasswordFile;
    std::optional<std::string> mqttCaFile;
    std::optional<std::string> mqttCert;
    std::optional<std::string> mqttKey;
    std::optional<std::string> mqttClientId; // none: veltar-log-<host>-<port>
    long long mqttQueue = 100000;
    // A new file at every multiple of `rotate` (UTC), the newest `keep` kept.
    std::optional<Duration> rotate;
    std::optional<long long> keep;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments (without the program name) through veltar-log's
// option table; the settings file, when given, is read first and the
// options laid over it. A failure is one line naming the option and what is
// allowed.
Result<RecorderOptions> ParseRecorderOptions(const std::vector<std::string> &arguments);

// A warning for options that read well but will not do what they seem to:
// readings will repeat when the interval is shorter than the conversion
// period of the chosen output rate. Empty otherwise.
std::string RateWarning(const RecorderOptions &options);

// The text of --help: every option with its values and default.
std::string RecorderUsage();

// The minimum interval for a thermometer choice, and the conversion period
// of a mode byte's output rate.
Duration MinimumInterval(bool thermometer);
Duration ConversionPeriod(std::uint8_t mode);

} // namespace veltar::recorder
