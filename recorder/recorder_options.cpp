#include "recorder_options.h"

#include "ini_file.h"
#include "port_name.h"
#include "sidecar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

namespace veltar::recorder {

namespace {

// The options laid over the settings file, each set only when given.
struct Overrides
{
    std::optional<std::uint8_t> rateBits;
    std::optional<std::uint8_t> gain1;
    std::optional<std::uint8_t> gain2;
    std::optional<bool> test1;
    std::optional<bool> test2;
    std::optional<bool> unipolar;
    std::optional<bool> rangeLow;
    std::optional<bool> buffer;
    std::optional<bool> clock256;
    std::optional<bool> thermometer;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

std::optional<bool> OnOff(const std::string &value)
{
    if (value == "on")
        return true;
    if (value == "off")
        return false;
    return std::nullopt;
}

// The gain index 0 to 7 of a gain 1, 2, 4, ... 128.
std::optional<std::uint8_t> GainIndex(const std::string &value)
{
    for (std::uint8_t index = 0; index < 8; ++index) {
        if (value == std::to_string(1 << index))
            return index;
    }
    return std::nullopt;
}

void SetBit(std::uint8_t &byte, std::uint8_t bit, bool set)
{
    byte = static_cast<std::uint8_t>(set ? (byte | bit) : (byte & ~bit));
}

void SetGain(std::uint8_t &gainByte, std::optional<std::uint8_t> index, std::optional<bool> test)
{
    if (index)
        gainByte = static_cast<std::uint8_t>((gainByte & ~GainBit::IndexMask) | *index);
    if (test)
        SetBit(gainByte, GainBit::TestMode, *test);
}

void Apply(const Overrides &overrides, RecorderOptions &options)
{
    DeviceConfig &config = options.config;
    if (overrides.rateBits) {
        config.Mode = static_cast<std::uint8_t>(
            (config.Mode & ~(ModeBit::Rate7_5Hz | ModeBit::Rate3_75Hz)) | *overrides.rateBits);
    }
    SetGain(config.Gain1, overrides.gain1, overrides.test1);
    SetGain(config.Gain2, overrides.gain2, overrides.test2);
    if (overrides.unipolar)
        SetBit(config.Mode, ModeBit::Unipolar, *overrides.unipolar);
    if (overrides.rangeLow)
        SetBit(config.Mode, ModeBit::RangeLow, *overrides.rangeLow);
    if (overrides.buffer)
        SetBit(config.Mode, ModeBit::BufferOn, *overrides.buffer);
    if (overrides.clock256)
        SetBit(config.Mode, ModeBit::ModClock256, *overrides.clock256);
    if (overrides.thermometer)
        options.thermometer = *overrides.thermometer;
}

// The settings file's record and thermometer choice, read as the window
// reads them: the low byte of each integer, UseT 0 false and else true.
bool ReadSettingsFile(const std::string &file, RecorderOptions &options, std::string &error)
{
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code)) {
        error = "--settings " + file + ": no such file";
        return false;
    }
    const IniFile ini(file);
    const auto lowByte = [](std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); };
    options.config.Mode = lowByte(ini.ReadInteger("Global", "Mode", 0));
    options.config.Gain1 = lowByte(ini.ReadInteger("Global", "Gain1", 0));
    options.config.Gain2 = lowByte(ini.ReadInteger("Global", "Gain2", 0));
    options.thermometer = ini.ReadBool("General", "UseT", options.thermometer);
    return true;
}

bool EndsWithCaseless(const std::string &text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && Lower(text.substr(text.size() - suffix.size())) == suffix;
}

struct Parser
{
    RecorderOptions &options;
    Overrides overrides;
    std::string error;

    using Handler = std::function<bool(const std::string &value)>;

    bool Fail(std::string text)
    {
        error = std::move(text);
        return false;
    }

    bool Duration(const std::string &name, const std::string &value,
        std::optional<recorder::Duration> &target)
    {
        const auto parsed = ParseDuration(value);
        if (!parsed)
            return Fail(name + " " + value
                + ": give a positive number and a unit: ms, s, min or h (e.g. 500ms, 10s, 2min)");
        target = *parsed;
        return true;
    }

    bool Switch(const std::string &name, const std::string &value, std::optional<bool> &target)
    {
        target = OnOff(value);
        return target ? true : Fail(name + " " + value + ": allowed are on and off");
    }

    bool Gain(
        const std::string &name, const std::string &value, std::optional<std::uint8_t> &target)
    {
        target = GainIndex(value);
        return target ? true
                      : Fail(name + " " + value + ": allowed are 1, 2, 4, 8, 16, 32, 64 and 128");
    }

    std::map<std::string, Handler> ValueOptions()
    {
        return {
            {"--port",
                [this](const std::string &v) {
                    if (!wsp32::ParsePortName(v))
                        return Fail("--port " + v + ": a port is COM1 to COM255");
                    options.port = v;
                    return true;
                }},
            {"--output",
                [this](const std::string &v) {
                    if (v.empty())
                        return Fail("--output needs a file name");
                    options.output = v;
                    return true;
                }},
            {"--interval",
                [this](const std::string &v) {
                    std::optional<recorder::Duration> interval;
                    if (!Duration("--interval", v, interval))
                        return false;
                    options.interval = *interval;
                    return true;
                }},
            {"--duration",
                [this](
                    const std::string &v) { return Duration("--duration", v, options.duration); }},
            {"--connect-timeout",
                [this](const std::string &v) {
                    return Duration("--connect-timeout", v, options.connectTimeout);
                }},
            {"--samples",
                [this](const std::string &v) {
                    long long count = 0;
                    const auto [end, code] = std::from_chars(v.data(), v.data() + v.size(), count);
                    if (code != std::errc() || end != v.data() + v.size() || count < 1
                        || count > 1'000'000'000'000LL)
                        return Fail("--samples " + v + ": give a whole number of rows, 1 or more");
                    options.samples = count;
                    return true;
                }},
            {"--rate",
                [this](const std::string &v) {
                    if (v == "15")
                        overrides.rateBits = 0;
                    else if (v == "7.5")
                        overrides.rateBits = ModeBit::Rate7_5Hz;
                    else if (v == "3.75")
                        overrides.rateBits = ModeBit::Rate3_75Hz;
                    else
                        return Fail("--rate " + v + ": allowed are 3.75, 7.5 and 15 (Hz)");
                    return true;
                }},
            {"--gain1",
                [this](const std::string &v) { return Gain("--gain1", v, overrides.gain1); }},
            {"--gain2",
                [this](const std::string &v) { return Gain("--gain2", v, overrides.gain2); }},
            {"--test1",
                [this](const std::string &v) { return Switch("--test1", v, overrides.test1); }},
            {"--test2",
                [this](const std::string &v) { return Switch("--test2", v, overrides.test2); }},
            {"--polarity",
                [this](const std::string &v) {
                    if (v != "bipolar" && v != "unipolar")
                        return Fail("--polarity " + v + ": allowed are bipolar and unipolar");
                    overrides.unipolar = v == "unipolar";
                    return true;
                }},
            {"--range",
                [this](const std::string &v) {
                    if (v != "2.5" && v != "1.25")
                        return Fail("--range " + v + ": allowed are 2.5 and 1.25 (V)");
                    overrides.rangeLow = v == "1.25";
                    return true;
                }},
            {"--buffer",
                [this](const std::string &v) { return Switch("--buffer", v, overrides.buffer); }},
            {"--fmod",
                [this](const std::string &v) {
                    if (v != "128" && v != "256")
                        return Fail("--fmod " + v + ": allowed are 128 and 256");
                    overrides.clock256 = v == "256";
                    return true;
                }},
            {"--thermometer",
                [this](const std::string &v) {
                    return Switch("--thermometer", v, overrides.thermometer);
                }},
            {"--settings",
                [this](const std::string &v) {
                    if (v.empty())
                        return Fail("--settings needs a file name");
                    options.settingsFile = v;
                    return true;
                }},
            {"--plot",
                [this](const std::string &v) {
                    if (!EndsWithCaseless(v, ".svg") && !EndsWithCaseless(v, ".png"))
                        return Fail("--plot " + v + ": the chart is a .svg or a .png file");
                    options.plotFile = v;
                    return true;
                }},
        };
    }

    std::map<std::string, bool *> Flags()
    {
        return {{"--append", &options.append}, {"--force", &options.force},
            {"--stats", &options.stats}, {"--quiet", &options.quiet}, {"--help", &options.help},
            {"--version", &options.version}};
    }

    bool Arguments(const std::vector<std::string> &arguments)
    {
        const auto values = ValueOptions();
        const auto flags = Flags();
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            std::string name = arguments[i];
            std::optional<std::string> value;
            if (const auto equals = name.find('=');
                name.starts_with("--") && equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.resize(equals);
            }
            if (const auto flag = flags.find(name); flag != flags.end()) {
                if (value)
                    return Fail(name + " takes no value");
                *flag->second = true;
                continue;
            }
            const auto option = values.find(name);
            if (option == values.end()) {
                if (name.starts_with("-"))
                    return Fail("unknown option " + name + " (--help lists them)");
                return Fail("unexpected argument " + name + " (--help lists the options)");
            }
            if (!value) {
                if (i + 1 >= arguments.size())
                    return Fail(name + " needs a value (--help lists them)");
                value = arguments[++i];
            }
            if (!option->second(*value))
                return false;
        }
        return true;
    }

    bool Consistent()
    {
        if (options.port.empty())
            return Fail("--port is required: the port the unit is on, COM1 to COM255");
        if (options.append && options.force)
            return Fail("--append and --force exclude each other: add rows, or replace the file");
        if ((options.append || options.force) && !options.output)
            return Fail(std::string(options.append ? "--append" : "--force")
                + " applies to --output FILE; without it rows go to standard output");
        if (options.output && EndsWithCaseless(*options.output, ".json"))
            return Fail("--output " + *options.output
                + ": the sidecar takes the .json name beside the rows; name the file .csv");
        if (options.output && options.plotFile
            && std::filesystem::path(*options.output) == std::filesystem::path(*options.plotFile))
            return Fail("--plot " + *options.plotFile + ": the same file as --output");
        const recorder::Duration minimum = MinimumInterval(options.thermometer);
        if (options.interval < minimum)
            return Fail("--interval " + DurationText(options.interval)
                + ": shorter than one tick on the wire; the minimum is " + DurationText(minimum)
                + (options.thermometer ? " with the thermometer (17ms without)"
                                       : " without the thermometer"));
        return true;
    }
};

} // namespace

Duration MinimumInterval(bool thermometer)
{
    return thermometer ? MinIntervalWithThermometer : MinIntervalWithoutThermometer;
}

Duration ConversionPeriod(std::uint8_t mode)
{
    return std::chrono::duration_cast<Duration>(
        std::chrono::duration<double>(1.0 / record::OutputRateHz(mode)));
}

ParseResult ParseRecorderOptions(
    const std::vector<std::string> &arguments, RecorderOptions &options)
{
    ParseResult result;
    Parser parser {options, {}, {}};
    if (!parser.Arguments(arguments)) {
        result.error = parser.error;
        return result;
    }
    if (options.help || options.version) {
        result.ok = true;
        return result;
    }
    if (options.settingsFile && !ReadSettingsFile(*options.settingsFile, options, result.error))
        return result;
    Apply(parser.overrides, options);
    if (!parser.Consistent()) {
        result.error = parser.error;
        return result;
    }
    const Duration period = ConversionPeriod(options.config.Mode);
    if (options.interval < period) {
        result.warning = "--interval " + DurationText(options.interval)
            + " is shorter than the conversion period at "
            + (record::OutputRateHz(options.config.Mode) == 15         ? std::string("15")
                    : record::OutputRateHz(options.config.Mode) == 7.5 ? std::string("7.5")
                                                                       : std::string("3.75"))
            + " Hz (" + DurationText(period)
            + "): readings will repeat, and the noise figures will understate the noise";
    }
    result.ok = true;
    return result;
}

std::string RecorderUsage()
{
    return R"(Usage: veltar-log --port COMn [options]

Records the VELTAR-2T's readings without a window: one CSV row per poll tick,
a JSON sidecar beside the file, and on request a chart and the noise figures.

Where the rows go:
  --port COMn            the unit's port, COM1 to COM255 (required)
  --output FILE          rows to FILE (and the sidecar FILE.json beside it);
                         without it, rows go to standard output
  --append               add rows to an existing FILE, without a second header
  --force                replace an existing FILE (else it is refused)

When to read and when to stop:
  --interval D           time between ticks (default 500ms); units ms, s, min, h;
                         at least 26ms with the thermometer, 17ms without
  --duration D           stop after D
  --samples N            stop after N rows
                         (without either: until SIGINT, SIGTERM or SIGHUP)
  --connect-timeout D    give up (exit status 1) when no unit has answered
                         within D (default: wait forever)

The configuration written to the unit at every link bring-up:
  --settings FILE.ini    take Mode, Gain1, Gain2 and UseT from the program's
                         settings file first; the options below override it
  --rate 3.75|7.5|15     output rate in Hz
  --gain1 N, --gain2 N   gain of channel 1 and 2: 1, 2, 4, 8, 16, 32, 64, 128
  --test1 on|off, --test2 on|off
                         test mode of channel 1 and 2
  --polarity bipolar|unipolar
  --range 2.5|1.25       input range in volts
  --buffer on|off        input buffer
  --fmod 128|256         modulator clock divider
  --thermometer on|off   read the thermometer every tick (default on)
                         (without --settings and these options the record is
                         all zeros: 15 Hz, gain 1, bipolar, 2.5 V)

At the end:
  --plot FILE.svg|FILE.png   draw the chart of the run
  --stats                print the noise figures (also kept in the sidecar)

Other:
  --quiet                no live line on the terminal
  --help                 this text
  --version              the program's version

Exit status: 0 stopped as asked (count, duration or a signal); 1 the port
cannot be opened, no unit answered within --connect-timeout, or the file
was refused or could not be written; 2 a bad option.
)";
}

} // namespace veltar::recorder
