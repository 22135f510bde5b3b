#include "sim_options.h"

#include "typical_noise.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace veltar::sim {

namespace {

struct OptionInfo
{
    const char *name;
    const char *argument; // nullptr: a switch; "[on|off]": a switch with an optional value
    const char *help;
};

constexpr OptionInfo kOptions[] = {
    {"port", "NAME", "port name to publish, COM1 to COM255 (default COM1)"},
    {"log", "FILE", "write one line per received frame to FILE, as: cmd=4 len=3 data=00 03 03"},
    {"silent", "[on|off]", "answer nothing"},
    {"status", "CMD=STATUS", "reply status 0..255 for command CMD (\"clear\": all back to 0)"},
    {"wrong-echo", "[on|off]", "replies echo command + 1"},
    {"garbage", "[on|off]", "noise bytes before and after every reply"},
    {"echo-requests", "[on|off]",
        "send each request back before answering (a line that hears itself)"},
    {"identity", "TEXT", "identity text (default \"VELTAR-2T V1.0\")"},
    {"pacing", "[on|off]", "19200-baud wire time for requests and replies"},
    {"turnaround", "MS", "delay between a request and its reply, 0 to 60000 ms"},
    {"voltage", "CH=VOLTS",
        "fixed input of channel 1 or 2, -5 to 5 V (\"CH=drift\": drifting again)"},
    {"temperature", "CELSIUS", "fixed temperature, -55 to 125 (\"drift\": drifting again)"},
    {"noise", "CH=MICROVOLTS",
        "RMS noise of channel 1 or 2, 0 to 10000 uV (\"CH=table\": the table below)"},
    {"tempco", "CH=UV_PER_C",
        "input of channel 1 or 2 moves UV_PER_C uV per degree off 25, -10000 to 10000"},
    {"seed", "N", "seed of every random draw, 0 to 2^64-1 (default: drawn and printed)"},
    {"address", "N", "the unit's own address (default 0)"},
    {"random-faults", "FAULTS",
        "random faults: P for all, or silence=P,status=P,wrong-echo=P,garbage=P,seed=N"},
    {"vanish", "AFTER:FOR", "vanish AFTER ms after start and come back FOR ms later"},
    {"help", nullptr, "show this text"},
};

const OptionInfo *FindOption(std::string_view name)
{
    for (const OptionInfo &option : kOptions) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

template <typename Number> std::optional<Number> ReadNumber(std::string_view text)
{
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> ReadSwitch(std::string_view text)
{
    if (text.empty() || text == "on" || text == "1" || text == "true")
        return true;
    if (text == "off" || text == "0" || text == "false")
        return false;
    return std::nullopt;
}

std::optional<std::pair<std::string_view, std::string_view>> SplitAt(
    std::string_view text, char separator)
{
    const auto at = text.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::pair {text.substr(0, at), text.substr(at + 1)};
}

std::optional<RandomFaults> ReadRandomFaults(std::string_view text)
{
    RandomFaults faults;
    const auto probability = [](std::string_view value) -> std::optional<double> {
        const auto p = ReadNumber<double>(value);
        if (!p || !(*p >= 0.0 && *p <= 1.0))
            return std::nullopt;
        return p;
    };
    if (const auto all = probability(text)) {
        faults.silence = faults.status = faults.wrongEcho = faults.garbage = *all;
        return faults;
    }
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view {} : text.substr(comma + 1);
        const auto pair = SplitAt(item, '=');
        if (!pair)
            return std::nullopt;
        const auto [key, value] = *pair;
        if (key == "seed") {
            const auto seed = ReadNumber<std::uint32_t>(value);
            if (!seed)
                return std::nullopt;
            faults.seed = *seed;
            continue;
        }
        const auto p = probability(value);
        if (!p)
            return std::nullopt;
        if (key == "silence")
            faults.silence = *p;
        else if (key == "status")
            faults.status = *p;
        else if (key == "wrong-echo")
            faults.wrongEcho = *p;
        else if (key == "garbage")
            faults.garbage = *p;
        else
            return std::nullopt;
    }
    return faults;
}

bool ApplySwitch(UnitSimulator &simulator, std::string_view name, bool on)
{
    if (name == "silent")
        simulator.SetSilent(on);
    else if (name == "wrong-echo")
        simulator.SetWrongEcho(on);
    else if (name == "garbage")
        simulator.SetGarbage(on);
    else if (name == "echo-requests")
        simulator.SetEchoRequests(on);
    else if (name == "pacing")
        simulator.SetPacing(on);
    else
        return false;
    return true;
}

// A number from `low` to `high`; nothing for anything else, NaN and the
// infinities included.
std::optional<double> ReadInRange(std::string_view text, double low, double high)
{
    const auto number = ReadNumber<double>(text);
    if (!number || !(*number >= low && *number <= high))
        return std::nullopt;
    return number;
}

// "CH=VALUE" with CH 1 or 2.
std::optional<std::pair<int, std::string_view>> ReadChannelValue(std::string_view text)
{
    const auto pair = SplitAt(text, '=');
    const auto channel = pair ? ReadNumber<int>(pair->first) : std::nullopt;
    if (!channel || (*channel != 1 && *channel != 2))
        return std::nullopt;
    return std::pair {*channel, pair->second};
}

// Each Apply... returns what is allowed when the value is refused (the
// simulator unchanged), nothing when applied.
using Refusal = std::optional<std::string>;

Refusal ApplyStatus(UnitSimulator &simulator, std::string_view value)
{
    if (value == "clear") {
        simulator.ClearStatuses();
        return std::nullopt;
    }
    const auto pair = SplitAt(value, '=');
    const auto cmd = pair ? ReadNumber<unsigned>(pair->first) : std::nullopt;
    const auto status = pair ? ReadNumber<unsigned>(pair->second) : std::nullopt;
    if (!cmd || !status || *cmd > 255 || *status > 255)
        return "CMD=STATUS, both 0 to 255, or clear";
    simulator.SetStatus(static_cast<std::uint8_t>(*cmd), static_cast<std::uint8_t>(*status));
    return std::nullopt;
}

Refusal ApplyVoltage(UnitSimulator &simulator, std::string_view value)
{
    constexpr const char *allowed = "CH=VOLTS with CH 1 or 2 and VOLTS from -5 to 5, or CH=drift";
    const auto item = ReadChannelValue(value);
    if (!item)
        return allowed;
    if (item->second == "drift") {
        simulator.SetInputVoltage(item->first, std::nullopt);
        return std::nullopt;
    }
    const auto volts = ReadInRange(item->second, -5.0, 5.0);
    if (!volts)
        return allowed;
    simulator.SetInputVoltage(item->first, *volts);
    return std::nullopt;
}

Refusal ApplyTemperature(UnitSimulator &simulator, std::string_view value)
{
    if (value == "drift") {
        simulator.SetTemperature(std::nullopt);
        return std::nullopt;
    }
    const auto celsius = ReadInRange(value, -55.0, 125.0);
    if (!celsius)
        return "degrees Celsius from -55 to 125, or drift";
    simulator.SetTemperature(*celsius);
    return std::nullopt;
}

Refusal ApplyTurnaround(UnitSimulator &simulator, std::string_view value)
{
    const auto ms = ReadInRange(value, 0.0, 60000.0);
    if (!ms)
        return "milliseconds from 0 to 60000";
    simulator.SetTurnaround(std::chrono::microseconds(std::lround(*ms * 1000.0)));
    return std::nullopt;
}

Refusal ApplyNoise(UnitSimulator &simulator, std::string_view value)
{
    constexpr const char *allowed
        = "CH=MICROVOLTS with CH 1 or 2 and MICROVOLTS from 0 to 10000, or CH=table";
    const auto item = ReadChannelValue(value);
    if (!item)
        return allowed;
    if (item->second == "table") {
        simulator.SetNoise(item->first, std::nullopt);
        return std::nullopt;
    }
    const auto microvolts = ReadInRange(item->second, 0.0, 10000.0);
    if (!microvolts)
        return allowed;
    simulator.SetNoise(item->first, *microvolts);
    return std::nullopt;
}

Refusal ApplyTempco(UnitSimulator &simulator, std::string_view value)
{
    const auto item = ReadChannelValue(value);
    const auto microvolts = item ? ReadInRange(item->second, -10000.0, 10000.0) : std::nullopt;
    if (!microvolts)
        return "CH=UV_PER_C with CH 1 or 2 and UV_PER_C from -10000 to 10000";
    simulator.SetTempco(item->first, *microvolts);
    return std::nullopt;
}

Refusal ApplySeed(UnitSimulator &simulator, std::string_view value)
{
    const auto seed = ReadNumber<std::uint64_t>(value);
    if (!seed)
        return "a whole number from 0 to 18446744073709551615";
    simulator.SetSeed(*seed);
    return std::nullopt;
}

Refusal ApplyValue(UnitSimulator &simulator, std::string_view name, std::string_view value)
{
    if (name == "status")
        return ApplyStatus(simulator, value);
    if (name == "identity") {
        simulator.SetIdentity(std::string(value));
        return std::nullopt;
    }
    if (name == "turnaround")
        return ApplyTurnaround(simulator, value);
    if (name == "voltage")
        return ApplyVoltage(simulator, value);
    if (name == "temperature")
        return ApplyTemperature(simulator, value);
    if (name == "noise")
        return ApplyNoise(simulator, value);
    if (name == "tempco")
        return ApplyTempco(simulator, value);
    if (name == "seed")
        return ApplySeed(simulator, value);
    if (name == "address") {
        const auto address = ReadNumber<unsigned>(value);
        if (!address || *address > 255)
            return "a number from 0 to 255";
        simulator.SetAddress(static_cast<std::uint8_t>(*address));
        return std::nullopt;
    }
    if (name == "random-faults") {
        const auto faults = ReadRandomFaults(value);
        if (!faults)
            return "P (0 to 1) for all, or silence=P,status=P,wrong-echo=P,garbage=P,seed=N";
        simulator.SetRandomFaults(*faults);
        return std::nullopt;
    }
    if (name == "vanish") {
        simulator.Vanish();
        return std::nullopt;
    }
    if (name == "return") {
        if (!simulator.Reappear())
            return "a device to come back on: " + simulator.Error();
        return std::nullopt;
    }
    return "a known setting";
}

} // namespace

std::string NoiseTableText()
{
    std::ostringstream text;
    text << "  rate \\ gain";
    for (int gain = 1; gain <= 128; gain *= 2)
        text << std::setw(6) << gain;
    text << '\n';
    for (std::size_t row = 0; row < kNoiseTableRatesHz.size(); ++row) {
        std::ostringstream rate;
        rate << kNoiseTableRatesHz[row] << " Hz";
        text << "  " << std::left << std::setw(11) << rate.str() << std::right << std::fixed
             << std::setprecision(2);
        for (const double microvolts : kTypicalNoiseMicrovolts[row])
            text << std::setw(6) << microvolts;
        text << std::defaultfloat << '\n';
    }
    return text.str();
}

bool ParseCommandLine(const std::vector<std::string> &arguments, ProgramOptions &options,
    std::vector<Setting> &settings, std::string &error)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            error = "unexpected argument: " + arguments[i];
            return false;
        }
        argument.remove_prefix(2);
        std::string name(argument);
        std::optional<std::string> value;
        if (const auto pair = SplitAt(argument, '=')) {
            name = std::string(pair->first);
            value = std::string(pair->second);
        }
        const OptionInfo *option = FindOption(name);
        if (option == nullptr) {
            error = "unknown option: --" + name;
            return false;
        }
        const bool needsValue = option->argument != nullptr && option->argument[0] != '[';
        if (needsValue && !value) {
            if (i + 1 >= arguments.size()) {
                error = "--" + name + " needs a value: " + option->argument;
                return false;
            }
            value = arguments[++i];
        }
        if (name == "help") {
            options.help = true;
        } else if (name == "port") {
            options.port = *value;
        } else if (name == "log") {
            options.logFile = *value;
        } else if (name == "vanish") {
            const auto pair = SplitAt(*value, ':');
            const auto after = pair ? ReadNumber<long>(pair->first) : std::nullopt;
            const auto duration = pair ? ReadNumber<long>(pair->second) : std::nullopt;
            if (!after || !duration || *after < 0 || *duration < 0) {
                error = "--vanish needs AFTER:FOR in milliseconds";
                return false;
            }
            options.vanishAfterMs = after;
            options.vanishForMs = duration;
        } else {
            settings.push_back({name, value.value_or("")});
        }
    }
    return true;
}

bool ApplySetting(UnitSimulator &simulator, const Setting &setting, std::string &error)
{
    const OptionInfo *option = FindOption(setting.name);
    const bool isSwitch
        = option != nullptr && option->argument != nullptr && option->argument[0] == '[';
    const bool isWord = setting.name == "vanish" || setting.name == "return";
    const bool isSetting = option != nullptr && option->argument != nullptr
        && setting.name != "port" && setting.name != "log";
    if (!isSetting && !isWord) {
        error = "unknown setting: " + setting.name;
        return false;
    }
    Refusal refusal;
    if (isSwitch) {
        const auto on = ReadSwitch(setting.value);
        if (!on || !ApplySwitch(simulator, setting.name, *on))
            refusal = "on or off";
    } else {
        refusal = ApplyValue(simulator, setting.name, setting.value);
    }
    if (refusal)
        error = setting.name + (setting.value.empty() ? "" : " " + setting.value) + ": needs "
            + *refusal;
    return !refusal;
}

Setting ParseCommand(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    const auto space = line.find(' ');
    if (space == std::string_view::npos)
        return {std::string(line), {}};
    std::string_view value = line.substr(space + 1);
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    return {std::string(line.substr(0, space)), std::string(value)};
}

std::string UsageText()
{
    std::ostringstream text;
    text << "Usage: veltar-sim [--port COM1] [options]\n"
            "Simulates the VELTAR-2T unit on a pseudo-terminal, published as the port name in\n"
            "the port directory ($XDG_CONFIG_HOME/wsp32/ports, else ~/.config/wsp32/ports).\n"
            "Runs until SIGINT, SIGTERM or SIGHUP, then removes the port entry.\n\nOptions:\n";
    for (const OptionInfo &option : kOptions) {
        std::string left = std::string("  --") + option.name;
        if (option.argument != nullptr && option.argument[0] == '[')
            left += "[=on|off]";
        else if (option.argument != nullptr)
            left += std::string(" ") + option.argument;
        text << left << std::string(left.size() < 28 ? 28 - left.size() : 1, ' ') << option.help
             << '\n';
    }
    text << "\nThe unit converts continuously at the output rate of its configuration (3.75,\n"
            "7.5 or 15 Hz): a read returns the latest finished conversion, and a\n"
            "configuration write restarts the conversions (the first result one period\n"
            "later). Each conversion carries Gaussian noise; with a channel's test bit set\n"
            "its input is 0 V. Without --noise the noise is, in microvolts RMS at the input:\n\n"
         << NoiseTableText()
         << "\nRuntime commands on standard input, one per line: any option above without its\n"
            "dashes (\"silent on\", \"status 6=2\", \"voltage 1=0.5\", \"noise 1=0\"), and\n"
            "\"vanish\", \"return\", \"quit\". The end of standard input is not a reason to "
            "stop.\n";
    return text.str();
}

} // namespace veltar::sim
