#include "sim_options.h"

#include <charconv>
#include <cstdlib>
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
    {"turnaround", "MS", "delay between a request and its reply, in milliseconds"},
    {"voltage", "CH=VOLTS", "fixed input voltage of channel 1 or 2 (\"CH=drift\": drifting again)"},
    {"temperature", "CELSIUS", "fixed temperature (\"drift\": drifting again)"},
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
    if (const auto all = ReadNumber<double>(text)) {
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
        const auto p = ReadNumber<double>(value);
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

bool ApplyValue(UnitSimulator &simulator, std::string_view name, std::string_view value)
{
    if (name == "status") {
        if (value == "clear") {
            simulator.ClearStatuses();
            return true;
        }
        const auto pair = SplitAt(value, '=');
        const auto cmd = pair ? ReadNumber<unsigned>(pair->first) : std::nullopt;
        const auto status = pair ? ReadNumber<unsigned>(pair->second) : std::nullopt;
        if (!cmd || !status || *cmd > 255 || *status > 255)
            return false;
        simulator.SetStatus(static_cast<std::uint8_t>(*cmd), static_cast<std::uint8_t>(*status));
        return true;
    }
    if (name == "identity") {
        simulator.SetIdentity(std::string(value));
        return true;
    }
    if (name == "turnaround") {
        const auto ms = ReadNumber<double>(value);
        if (!ms || *ms < 0 || *ms > 60000)
            return false;
        simulator.SetTurnaround(std::chrono::microseconds(static_cast<long>(*ms * 1000.0)));
        return true;
    }
    if (name == "voltage") {
        const auto pair = SplitAt(value, '=');
        const auto channel = pair ? ReadNumber<int>(pair->first) : std::nullopt;
        if (!channel || (*channel != 1 && *channel != 2))
            return false;
        if (pair->second == "drift") {
            simulator.SetInputVoltage(*channel, std::nullopt);
            return true;
        }
        const auto volts = ReadNumber<double>(pair->second);
        if (!volts)
            return false;
        simulator.SetInputVoltage(*channel, *volts);
        return true;
    }
    if (name == "temperature") {
        if (value == "drift") {
            simulator.SetTemperature(std::nullopt);
            return true;
        }
        const auto celsius = ReadNumber<double>(value);
        if (!celsius)
            return false;
        simulator.SetTemperature(*celsius);
        return true;
    }
    if (name == "address") {
        const auto address = ReadNumber<unsigned>(value);
        if (!address || *address > 255)
            return false;
        simulator.SetAddress(static_cast<std::uint8_t>(*address));
        return true;
    }
    if (name == "random-faults") {
        const auto faults = ReadRandomFaults(value);
        if (!faults)
            return false;
        simulator.SetRandomFaults(*faults);
        return true;
    }
    if (name == "vanish") {
        simulator.Vanish();
        return true;
    }
    if (name == "return")
        return simulator.Reappear();
    return false;
}

} // namespace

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
    bool applied = false;
    if (isSwitch) {
        const auto on = ReadSwitch(setting.value);
        applied = on && ApplySwitch(simulator, setting.name, *on);
    } else {
        applied = ApplyValue(simulator, setting.name, setting.value);
    }
    if (!applied)
        error = "cannot apply " + setting.name + (setting.value.empty() ? "" : " " + setting.value);
    return applied;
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
    text << "\nRuntime commands on standard input, one per line: any option above without its\n"
            "dashes (\"silent on\", \"status 6=2\", \"voltage 1=0.5\"), and \"vanish\", "
            "\"return\",\n"
            "\"quit\". The end of standard input is not a reason to stop.\n";
    return text.str();
}

} // namespace veltar::sim
