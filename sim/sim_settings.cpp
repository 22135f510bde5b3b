/*
 * Defines each simulator setting once, as a SettingEntry table that serves both the command line
 * and the runtime commands. Each entry's apply function parses its value with the local readers
 * and calls one UnitSimulator setter only after the whole value is accepted, so a refused value
 * changes nothing. SettingEntries joins the line settings and the unit settings once. ApplySetting
 * wraps every entry with SettingOption, adds the runtime words vanish and return, and dispatches
 * one name and value through cli::ApplyCommand. ParseCommand turns a raw standard-input line into
 * that name and value.
 */
#include "sim_settings.h"

#include "command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>

namespace veltar::sim {

namespace {

// The bounds of a number a setting takes, both included.
struct Bounds
{
    double low;
    double high;
};

// These limits are shown in the help and enforced by ReadWithin. TurnaroundMs is in milliseconds,
// which ApplyTurnaround converts to microseconds.
constexpr Bounds TurnaroundMs {0, 60000};
constexpr Bounds InputVolts {-5, 5};
constexpr Bounds Celsius {-55, 125};
constexpr Bounds NoiseMicrovolts {0, 10000};
constexpr Bounds TempcoMicrovolts {-10000, 10000};

// A text made at run time, kept for the life of the program (the table
// refers to it).
std::string_view Once(std::string text)
{
    // A deque never moves its existing elements when appending at the end, so views returned
    // earlier stay valid as more texts are kept.
    static std::deque<std::string> kept;
    return kept.emplace_back(std::move(text));
}

// "-5 to 5".
std::string Text(Bounds bounds)
{
    char text[64];
    // %g drops trailing zeros: {-55, 125} prints "-55 to 125" and {0, 60000} prints "0 to 60000".
    std::snprintf(text, sizeof text, "%g to %g", bounds.low, bounds.high);
    return text;
}

// The whole text must be consumed, so "12x" and "" fail. For integer types, from_chars also
// refuses values outside the type's range, and it refuses "-1" for unsigned types.
template <typename Number> std::optional<Number> ReadNumber(std::string_view text)
{
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A number within bounds; nothing for anything else, NaN and the
// infinities included.
std::optional<double> ReadWithin(std::string_view text, Bounds bounds)
{
    const auto number = ReadNumber<double>(text);
    // from_chars accepts "nan" and "inf" as doubles. Writing the test as a negated range check
    // refuses NaN, which fails every comparison, and the infinities fall outside any finite
    // bounds.
    if (!number || !(*number >= bounds.low && *number <= bounds.high))
        return std::nullopt;
    return number;
}

std::optional<std::pair<std::string_view, std::string_view>> SplitAt(
    std::string_view text, char separator)
{
    // Splits at the first separator only: "1=a=b" gives "1" and "a=b".
    const auto at = text.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::pair {text.substr(0, at), text.substr(at + 1)};
}

// "CH=VALUE" with CH 1 or 2.
std::optional<std::pair<int, std::string_view>> ReadChannelValue(std::string_view text)
{
    const auto pair = SplitAt(text, '=');
    // Only the channel is parsed here; the rest stays text for the caller, so "2=0.5" gives 2 and
    // "0.5".
    const auto channel = pair ? ReadNumber<int>(pair->first) : std::nullopt;
    if (!channel || (*channel != 1 && *channel != 2))
        return std::nullopt;
    return std::pair {*channel, pair->second};
}

// One "key=P" (or "seed=N") of a fault list into faults; false for a bad one.
bool ReadFaultItem(std::string_view item, RandomFaults &faults)
{
    const auto pair = SplitAt(item, '=');
    if (!pair)
        return false;
    const auto [key, value] = *pair;
    if (key == "seed") {
        // The fault seed is a 32-bit unsigned number, so anything above 4294967295 is refused.
        faults.seed = ReadNumber<std::uint32_t>(value);
        return faults.seed.has_value();
    }
    const auto p = ReadWithin(value, {0.0, 1.0});
    // An unknown key leaves target null and is refused, as is a bad probability. A repeated key
    // simply overwrites its earlier value.
    double *target = key == "silence" ? &faults.silence
        : key == "status"             ? &faults.status
        : key == "wrong-echo"         ? &faults.wrongEcho
        : key == "garbage"            ? &faults.garbage
                                      : nullptr;
    if (!p || target == nullptr)
        return false;
    *target = *p;
    return true;
}

std::optional<RandomFaults> ReadRandomFaults(std::string_view text)
{
    RandomFaults faults;
    // A lone number sets all four probabilities and leaves seed unset: "0.1" gives 0.1 each.
    // Anything else is read as a comma list.
    if (const auto all = ReadWithin(text, {0.0, 1.0})) {
        faults.silence = faults.status = faults.wrongEcho = faults.garbage = *all;
        return faults;
    }
    while (!text.empty()) {
        const auto comma = text.find(',');
        if (!ReadFaultItem(text.substr(0, comma), faults))
            return std::nullopt;
        // A trailing comma leaves text empty and is accepted. An empty item in between, as in
        // "silence=0.2,,garbage=1", fails for lack of '='. An empty text skips the loop and yields
        // a default RandomFaults.
        text = comma == std::string_view::npos ? std::string_view {} : text.substr(comma + 1);
    }
    return faults;
}

Result<void> Done()
{
    return {};
}

// A switch's setter.
template <void (UnitSimulator::*Set)(bool)>
Result<void> SetSwitch(UnitSimulator &simulator, std::string_view on)
{
    (simulator.*Set)(on == "on");
    return Done();
}

Result<void> ApplyIdentity(UnitSimulator &simulator, std::string_view text)
{
    // Identity is the only entry marked emptyAllowed, so an empty text can reach this function.
    simulator.SetIdentity(std::string(text));
    return Done();
}

Result<void> ApplyStatus(UnitSimulator &simulator, std::string_view value)
{
    // "clear" is tested before the CMD=STATUS form, so it resets every command's status instead of
    // failing as a malformed pair.
    if (value == "clear") {
        simulator.ClearStatuses();
        return Done();
    }
    const auto pair = SplitAt(value, '=');
    const auto cmd = pair ? ReadNumber<unsigned>(pair->first) : std::nullopt;
    const auto status = pair ? ReadNumber<unsigned>(pair->second) : std::nullopt;
    // "6=2" sets status 2 for command 6. "6=256" fails the range check, and "-1=0" fails as
    // unsigned.
    if (!cmd || !status || *cmd > 255 || *status > 255)
        return Fail("needs CMD=STATUS, both 0 to 255, or clear");
    simulator.SetStatus(static_cast<std::uint8_t>(*cmd), static_cast<std::uint8_t>(*status));
    return Done();
}

Result<void> ApplyVoltage(UnitSimulator &simulator, std::string_view value)
{
    const auto item = ReadChannelValue(value);
    // The word drift is tested before any number, so "1=drift" passes nullopt to restore the
    // drifting input. Whenever the guard below passes, item holds a value.
    const bool drift = item && item->second == "drift";
    const auto volts = item && !drift ? ReadWithin(item->second, InputVolts) : std::nullopt;
    if (!drift && !volts)
        return Fail(
            "needs CH=VOLTS with CH 1 or 2 and VOLTS from " + Text(InputVolts) + ", or CH=drift");
    simulator.SetInputVoltage(item->first, volts);
    return Done();
}

Result<void> ApplyTemperature(UnitSimulator &simulator, std::string_view value)
{
    const bool drift = value == "drift";
    const auto celsius = drift ? std::nullopt : ReadWithin(value, Celsius);
    if (!drift && !celsius)
        return Fail("needs degrees Celsius from " + Text(Celsius) + ", or drift");
    simulator.SetTemperature(celsius);
    return Done();
}

Result<void> ApplyTurnaround(UnitSimulator &simulator, std::string_view value)
{
    const auto ms = ReadWithin(value, TurnaroundMs);
    if (!ms)
        return Fail("needs milliseconds from " + Text(TurnaroundMs));
    // Milliseconds become whole microseconds, rounded: 2.5 ms gives 2500 us, and 0.0004 ms gives
    // 0.
    simulator.SetTurnaround(std::chrono::microseconds(std::lround(*ms * 1000.0)));
    return Done();
}

Result<void> ApplyNoise(UnitSimulator &simulator, std::string_view value)
{
    const auto item = ReadChannelValue(value);
    const bool table = item && item->second == "table";
    // "CH=table" passes nullopt, which returns the channel to the table noise.
    const auto microvolts
        = item && !table ? ReadWithin(item->second, NoiseMicrovolts) : std::nullopt;
    if (!table && !microvolts)
        return Fail("needs CH=MICROVOLTS with CH 1 or 2 and MICROVOLTS from "
            + Text(NoiseMicrovolts) + ", or CH=table");
    simulator.SetNoise(item->first, microvolts);
    return Done();
}

Result<void> ApplyTempco(UnitSimulator &simulator, std::string_view value)
{
    const auto item = ReadChannelValue(value);
    // Unlike voltage and noise, tempco has no word that restores a default; a number is always
    // required.
    const auto microvolts = item ? ReadWithin(item->second, TempcoMicrovolts) : std::nullopt;
    if (!microvolts)
        return Fail("needs CH=UV_PER_C with CH 1 or 2 and UV_PER_C from " + Text(TempcoMicrovolts));
    simulator.SetTempco(item->first, *microvolts);
    return Done();
}

Result<void> ApplySeed(UnitSimulator &simulator, std::string_view value)
{
    // Any value that fits 64 unsigned bits is accepted; there is no range check beyond the type's.
    const auto seed = ReadNumber<std::uint64_t>(value);
    if (!seed)
        return Fail("needs a whole number from 0 to 18446744073709551615");
    simulator.SetSeed(*seed);
    return Done();
}

Result<void> ApplyAddress(UnitSimulator &simulator, std::string_view value)
{
    const auto address = ReadNumber<unsigned>(value);
    if (!address || *address > 255)
        return Fail("needs a number from 0 to 255");
    simulator.SetAddress(static_cast<std::uint8_t>(*address));
    return Done();
}

Result<void> ApplyRandomFaults(UnitSimulator &simulator, std::string_view value)
{
    const auto faults = ReadRandomFaults(value);
    if (!faults)
        return Fail(
            "needs P (0 to 1) for all, or silence=P,status=P,wrong-echo=P,garbage=P,seed=N");
    simulator.SetRandomFaults(*faults);
    return Done();
}

std::vector<SettingEntry> LineSettings()
{
    using cli::Form;
    // The switch entries use SetSwitch, which passes true only for the exact text "on"; "off", ""
    // and "ON" all switch off.
    return {
        {"silent", Form::Switch, {}, "answer nothing", SetSwitch<&UnitSimulator::SetSilent>},
        {"status", Form::Value, "CMD=STATUS",
            "reply status 0..255 for command CMD\n(\"clear\": all back to 0)", ApplyStatus},
        {"wrong-echo", Form::Switch, {}, "replies echo command + 1",
            SetSwitch<&UnitSimulator::SetWrongEcho>},
        {"garbage", Form::Switch, {}, "noise bytes before and after every reply",
            SetSwitch<&UnitSimulator::SetGarbage>},
        {"echo-requests", Form::Switch, {},
            "send each request back before answering\n(a line that hears itself)",
            SetSwitch<&UnitSimulator::SetEchoRequests>},
        {"identity", Form::Value, "TEXT", "identity text (default \"VELTAR-2T V1.0\")",
            ApplyIdentity, true},
        {"pacing", Form::Switch, {}, "19200-baud wire time for requests and replies",
            SetSwitch<&UnitSimulator::SetPacing>},
        {"turnaround", Form::Value, "MS",
            Once("delay between a request and its reply, " + Text(TurnaroundMs) + " ms"),
            ApplyTurnaround},
    };
}

std::vector<SettingEntry> UnitSettings()
{
    using cli::Form;
    // Help texts that splice in a Bounds are made at run time and go through Once, because
    // SettingEntry keeps help only as a view. Plain literals need no such keeping.
    return {
        {"voltage", Form::Value, "CH=VOLTS",
            Once("fixed input of channel 1 or 2, " + Text(InputVolts)
                + " V\n(\"CH=drift\": drifting again)"),
            ApplyVoltage},
        {"temperature", Form::Value, "CELSIUS",
            Once("fixed temperature, " + Text(Celsius) + " (\"drift\": drifting again)"),
            ApplyTemperature},
        {"noise", Form::Value, "CH=MICROVOLTS",
            Once("RMS noise of channel 1 or 2, " + Text(NoiseMicrovolts)
                + " uV\n(\"CH=table\": the table below)"),
            ApplyNoise},
        {"tempco", Form::Value, "CH=UV_PER_C",
            Once("input of channel 1 or 2 moves UV_PER_C uV per degree\noff 25, "
                + Text(TempcoMicrovolts)),
            ApplyTempco},
        {"seed", Form::Value, "N",
            "seed of every random draw, 0 to 2^64-1\n(default: drawn and printed)", ApplySeed},
        {"address", Form::Value, "N", "the unit's own address (default 0)", ApplyAddress},
        {"random-faults", Form::Value, "FAULTS",
            "random faults: P for all, or\nsilence=P,status=P,wrong-echo=P,garbage=P,seed=N",
            ApplyRandomFaults},
    };
}

// The runtime words that are no settings: the device goes and comes back.
cli::Table RuntimeWords(UnitSimulator &simulator)
{
    // Built as a full Option so that its handler can return Reappear's failure as a Result,
    // whereas vanish has nothing to report.
    cli::Option comeBack {"return", cli::Form::Flag, {}, "come back after vanish",
        [&simulator](std::string_view) -> Result<void> {
            if (auto back = simulator.Reappear(); !back)
                return Fail("needs a device to come back on: " + back.Message());
            return Done();
        }};
    return {cli::Flag("vanish", "vanish now", [&simulator] { simulator.Vanish(); }), comeBack};
}

} // namespace

const std::vector<SettingEntry> &SettingEntries()
{
    // A function-local static builds the list on the first call only, with the line settings first
    // and then the unit settings, which is the order --help shows.
    static const std::vector<SettingEntry> entries = [] {
        std::vector<SettingEntry> all = LineSettings();
        for (SettingEntry &entry : UnitSettings())
            all.push_back(std::move(entry));
        return all;
    }();
    return entries;
}

cli::Option SettingOption(const SettingEntry &entry, UnitSimulator &simulator)
{
    return cli::Option {entry.name, entry.form, entry.argument, std::string(entry.help),
        [&simulator, apply = entry.apply](
            std::string_view value) { return apply(simulator, value); },
        entry.emptyAllowed};
}

Result<void> ApplySetting(UnitSimulator &simulator, const Setting &setting)
{
    // The table is rebuilt on each call with handlers bound to this simulator. The runtime words
    // vanish and return appear only here, not in the command-line table.
    cli::Table table = RuntimeWords(simulator);
    for (const SettingEntry &entry : SettingEntries())
        table.push_back(SettingOption(entry, simulator));
    return cli::ApplyCommand(table, setting.name, setting.value);
}

Setting ParseCommand(std::string_view line)
{
    // Trailing CR and spaces are stripped, so "silent on\r" gives name "silent" and value "on".
    // Tabs are not stripped.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    const auto space = line.find(' ');
    // A line with no space becomes a name with an empty value, as for "vanish" or "quit".
    if (space == std::string_view::npos)
        return {std::string(line), {}};
    std::string_view value = line.substr(space + 1);
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    return {std::string(line.substr(0, space)), std::string(value)};
}

} // namespace veltar::sim
