/*
 * Turns veltar-log's command line into RecorderOptions. A table of option entries, built section
 * by section, holds handlers that check each value and write into a shared Reading: either
 * straight into the options, or into Overrides for the unit's configuration record.
 * ParseRecorderOptions runs the table and stops early for --help or --version. Otherwise it reads
 * the settings file if one is given, lays the overrides over it, checks how the options combine,
 * and copies --samples into the sweep settings. The same table, bound to a Reading that is never
 * used, produces the --help text, so the listed options and the accepted ones come from one place.
 * RateWarning compares the interval with the conversion period of the chosen rate.
 */
#include "recorder_options.h"

#include "command_line.h"
#include "help_text.h"
#include "ini_file.h"
#include "port_name.h"
#include "sidecar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

namespace veltar::recorder {

namespace {

// The options laid over the settings file, each set only when given.
struct Overrides
{
    // Holds the Mode rate bits of one RateChoice; Apply clears both rate bits before OR-ing these
    // in.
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
    // Lowers only ASCII A to Z, since adding 32 moves each of them to its lowercase letter; every
    // other byte stays as it is, whatever the C locale says.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// "a, b and c", or with other separators "a|b|c".
std::string Alternatives(const std::vector<std::string> &items, std::string_view separator = ", ",
    std::string_view last = " and ")
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text.append(i == 0 ? "" : i + 1 == items.size() ? last : separator).append(items[i]);
    return text;
}

// The gains a gain byte's index gives: 1, 2, 4, ... 128.
std::vector<std::string> GainTexts()
{
    std::vector<std::string> gains;
    // Builds one text per index from 0 to GainBit::IndexMask, each being 1 shifted left by the
    // index, so a text's position in the vector is its gain index.
    for (unsigned index = 0; index <= GainBit::IndexMask; ++index)
        gains.push_back(std::to_string(1U << index));
    return gains;
}

// The gain index of a gain 1, 2, 4, ... 128.
std::optional<std::uint8_t> GainIndex(std::string_view value)
{
    const std::vector<std::string> gains = GainTexts();
    // Matches the exact text only: "8" gives index 3, while "08", "8.0" or " 8" give nothing.
    for (std::size_t index = 0; index < gains.size(); ++index) {
        if (value == gains[index])
            return static_cast<std::uint8_t>(index);
    }
    return std::nullopt;
}

// The output rates, slowest first, with the Mode bits that choose them.
struct RateChoice
{
    std::uint8_t bits;
    std::string text; // "3.75", in hertz
};

std::string HertzText(double hertz)
{
    char text[32];
    // %g drops trailing zeros, so the texts read as "3.75" and "7.5"; --rate and --sweep-rates
    // compare against exactly these texts.
    std::snprintf(text, sizeof text, "%g", hertz);
    return text;
}

std::vector<RateChoice> RateChoices()
{
    std::vector<RateChoice> rates;
    // The value 0, with both rate bits clear, selects the remaining rate; this order is also the
    // order the help text lists.
    for (const std::uint8_t bits : {ModeBit::Rate3_75Hz, ModeBit::Rate7_5Hz, std::uint8_t {0}})
        rates.push_back({bits, HertzText(record::OutputRateHz(bits))});
    return rates;
}

void SetBit(std::uint8_t &byte, std::uint8_t bit, bool set)
{
    // Sets or clears every bit in `bit` and leaves the other bits of the byte untouched.
    byte = static_cast<std::uint8_t>(set ? (byte | bit) : (byte & ~bit));
}

void SetGain(std::uint8_t &gainByte, std::optional<std::uint8_t> index, std::optional<bool> test)
{
    // The index replaces only the bits under IndexMask, so a test-mode bit read from the settings
    // file survives a --gain option, and the other way round.
    if (index)
        gainByte = static_cast<std::uint8_t>((gainByte & ~GainBit::IndexMask) | *index);
    if (test)
        SetBit(gainByte, GainBit::TestMode, *test);
}

void Apply(const Overrides &overrides, RecorderOptions &options)
{
    DeviceConfig &config = options.config;
    // Each override is applied only when it was given, so any value read from the settings file
    // stays unless the command line names it.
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
Result<void> ReadSettingsFile(const std::string &file, RecorderOptions &options)
{
    std::error_code code;
    // The error_code form does not throw: a missing path, a directory and a path that cannot be
    // examined all end as "no such file".
    if (!std::filesystem::is_regular_file(file, code))
        return Fail("no such file");
    const IniFile ini(file);
    // Keeps the low 8 bits: 300 (0x12C) becomes 44 (0x2C).
    const auto lowByte = [](std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); };
    // The whole record is replaced from the file, with 0 passed as the default for each key.
    options.config.Mode = lowByte(ini.ReadInteger("Global", "Mode", 0));
    options.config.Gain1 = lowByte(ini.ReadInteger("Global", "Gain1", 0));
    options.config.Gain2 = lowByte(ini.ReadInteger("Global", "Gain2", 0));
    // A missing UseT keeps the current choice, which here is still the RecorderOptions default,
    // because command-line overrides are applied only after this read.
    options.thermometer = ini.ReadBool("General", "UseT", options.thermometer);
    return {};
}

bool EndsWithCaseless(std::string_view text, std::string_view suffix)
{
    // Only `text` is lowered, so the suffix must be given in lower case: "RUN.SVG" matches ".svg".
    // A suffix longer than the text never matches.
    return text.size() >= suffix.size()
        && Lower(std::string(text.substr(text.size() - suffix.size()))) == suffix;
}

// What the table's handlers write: the options, and the overrides laid over
// the settings file once it is read.
struct Reading
{
    // The handlers hold references into this struct, so it must outlive every use of the table
    // built from it.
    RecorderOptions options;
    Overrides overrides;
};

Result<void> Refuse(bool refused, std::string allowed)
{
    // `allowed` becomes the failure message, so callers phrase it as what the option accepts.
    if (refused)
        return Fail(std::move(allowed));
    return {};
}

cli::Option DurationOption(std::string name, std::string help, std::function<void(Duration)> set)
{
    return cli::Value(std::move(name), "D", std::move(help),
        [set = std::move(set)](std::string_view value) -> Result<void> {
            // ParseDuration does the unit parsing; this lambda only handles its failure, with one
            // message shared by every duration option.
            const auto duration = ParseDuration(value);
            if (!duration)
                return Fail(
                    "give a positive number and a unit: ms, s, min or h (e.g. 500ms, 10s, 2min)");
            set(*duration);
            return {};
        });
}

cli::Option GainOption(std::string name, std::string help, std::optional<std::uint8_t> &target)
{
    return cli::Value(std::move(name), "N",
        std::move(help) + ": " + Alternatives(GainTexts(), ", ", ", "),
        [&target](std::string_view value) {
            // The target is written even when the value is refused, but a refusal fails the whole
            // parse, so the emptied value is never used.
            target = GainIndex(value);
            return Refuse(!target, "allowed are " + Alternatives(GainTexts()));
        });
}

// Two words for one Mode bit: "bipolar" (clear) and "unipolar" (set).
cli::Option BitOption(std::string name, std::string help, std::string clear, std::string set,
    std::string unit, std::optional<bool> &target)
{
    // `unit` only decorates the refusal, as in "allowed are 2.5 and 1.25 (V)"; the argument
    // placeholder shows the two words as "clear|set".
    const std::string allowed = "allowed are " + clear + " and " + set + unit;
    return cli::Value(std::move(name), clear + "|" + set, std::move(help),
        [&target, clear, set, allowed](std::string_view value) {
            // Only the two exact words are accepted. The set word stores true, so --range 1.25
            // stores true into rangeLow, and Apply then sets ModeBit::RangeLow.
            if (value == clear || value == set)
                target = value == set;
            return Refuse(value != clear && value != set, allowed);
        });
}

cli::Option SamplesOption(Reading &r)
{
    return cli::Value("samples", "N",
        "stop after N rows\n(without either: until SIGINT, SIGTERM or SIGHUP);\n"
        "with --sweep: N readings per step (default 256)",
        [&r](std::string_view value) {
            long long count = 0;
            // from_chars takes no leading '+' or spaces, and the end check refuses trailing text
            // such as "10k"; counts below 1 or above 10^12 are refused too.
            const auto [end, code]
                = std::from_chars(value.data(), value.data() + value.size(), count);
            const bool bad = code != std::errc() || end != value.data() + value.size() || count < 1
                || count > 1'000'000'000'000LL;
            // Stored for both modes; ParseRecorderOptions copies it into the sweep's per-step
            // count only when --sweep is given.
            if (!bad)
                r.options.samples = count;
            return Refuse(bad, "give a whole number of rows, 1 or more");
        });
}

cli::Option RateOption(Reading &r)
{
    // The texts are captured by copy into the handler, because this local vector is gone by the
    // time the parse runs.
    std::vector<std::string> texts;
    for (const RateChoice &rate : RateChoices())
        texts.push_back(rate.text);
    return cli::Value("rate", Alternatives(texts, "|", "|"), "output rate in Hz",
        [&r, texts](std::string_view value) {
            // RateChoices is rebuilt on each call, and the first exact text match picks the Mode
            // bits: "7.5" stores ModeBit::Rate7_5Hz.
            for (const RateChoice &rate : RateChoices()) {
                if (value == rate.text) {
                    r.overrides.rateBits = rate.bits;
                    return Result<void> {};
                }
            }
            return Refuse(true, "allowed are " + Alternatives(texts) + " (Hz)");
        });
}

cli::Table OutputOptions(Reading &r)
{
    return {
        cli::Heading("Where the rows go:"),
        cli::Value("port", "COMn", "the unit's port, COM1 to COM255 (required)",
            [&r](std::string_view value) {
                // The port text is kept exactly as given once ParsePortName accepts it; the
                // refusal on the next line repeats the same check.
                if (wsp32::ParsePortName(value))
                    r.options.port = value;
                return Refuse(!wsp32::ParsePortName(value), "a port is COM1 to COM255");
            }),
        cli::Value("output", "FILE",
            "rows to FILE (and the sidecar FILE.json beside it);\n"
            "without it, rows go to standard output",
            [&r](std::string_view value) {
                r.options.output = std::string(value);
                return Result<void> {};
            }),
        cli::Flag("append", "add rows to an existing FILE, without a second header",
            [&r] { r.options.append = true; }),
        cli::Flag("force", "replace an existing FILE and --plot chart (else they are refused)",
            [&r] { r.options.force = true; }),
    };
}

cli::Table TimingOptions(Reading &r)
{
    // The help text takes its minimum intervals from the same constants that MinimumInterval
    // returns for the check in Consistent, so the help and the check agree.
    const std::string minimum = "at least " + DurationText(MinIntervalWithThermometer)
        + " with the thermometer, " + DurationText(MinIntervalWithoutThermometer)
        + " without:\none tick's wire time and 13ms for the unit's turnaround,\nthe "
          "port's latency and a busy machine";
    return {
        cli::Heading("When to read and when to stop:"),
        DurationOption("interval",
            "time between ticks (default " + DurationText(RecorderOptions {}.interval)
                + "); units ms, s, min, h;\n" + minimum,
            [&r](Duration d) { r.options.interval = d; }),
        DurationOption("duration", "stop after D", [&r](Duration d) { r.options.duration = d; }),
        SamplesOption(r),
        DurationOption("connect-timeout",
            "give up (exit status 1) when no unit has answered\nwithin D (default: wait forever)",
            [&r](Duration d) { r.options.connectTimeout = d; }),
    };
}

cli::Table ConfigurationOptions(Reading &r)
{
    Overrides &o = r.overrides;
    // onOff makes a setter bound to one Overrides field; that field lives in `r`, so the reference
    // stays valid for as long as that Reading does.
    const auto onOff
        = [](std::optional<bool> &target) { return [&target](bool on) { target = on; }; };
    return {
        cli::Heading("The configuration written to the unit at every link bring-up:"),
        cli::Value("settings", "FILE.ini",
            "take Mode, Gain1, Gain2 and UseT from the program's\n"
            "settings file first; the options below override it",
            [&r](std::string_view value) {
                // Only the path is kept here. The file is read after the whole command line has
                // parsed, so the options below override it whatever their order on the line.
                r.options.settingsFile = std::string(value);
                return Result<void> {};
            }),
        RateOption(r),
        GainOption("gain1", "gain of channel 1", o.gain1),
        GainOption("gain2", "gain of channel 2", o.gain2),
        cli::Switch("test1", "test mode of channel 1", onOff(o.test1)),
        cli::Switch("test2", "test mode of channel 2", onOff(o.test2)),
        BitOption("polarity", "input polarity", "bipolar", "unipolar", "", o.unipolar),
        BitOption("range", "input range in volts", "2.5", "1.25", " (V)", o.rangeLow),
        cli::Switch("buffer", "input buffer", onOff(o.buffer)),
        BitOption("fmod", "modulator clock divider", "128", "256", "", o.clock256),
        cli::Switch("thermometer",
            "read the thermometer every tick (default on)\n"
            "(without --settings and these options the record is\n"
            "all zeros: 15 Hz, gain 1, bipolar, 2.5 V)",
            onOff(o.thermometer)),
    };
}

// A whole number from `low` to `high`; nothing for any other text.
std::optional<long long> WholeNumber(std::string_view value, long long low, long long high)
{
    long long number = 0;
    const auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must be a base-10 integer with no '+' and no spaces, within low to high
    // inclusive: WholeNumber("0", 1, 10) gives nothing.
    if (code != std::errc() || end != value.data() + value.size() || number < low || number > high)
        return std::nullopt;
    return number;
}

cli::Option TextOption(
    std::string name, std::string argument, std::string help, std::optional<std::string> &target)
{
    return cli::Value(
        std::move(name), std::move(argument), std::move(help), [&target](std::string_view value) {
            // Any text is taken, an empty one included; checks that depend on other options happen
            // in MqttConsistent.
            target = std::string(value);
            return Result<void> {};
        });
}

cli::Table RotationOptions(Reading &r)
{
    return {
        cli::Value("rotate", "D",
            "a new file at each multiple of D in UTC (1d: midnight),\n"
            "FILE-YYYYMMDDTHHMMSSZ.csv after its first row, each\n"
            "with its sidecar; whole seconds, at least 1s",
            [&r](std::string_view value) {
                const auto period = ParseDuration(value);
                // A period must be a whole number of seconds of at least 1s: 90s and 1h pass,
                // while 1500ms fails because it leaves 500ms over.
                const bool bad = !period || *period < 1s || *period % 1s != Duration::zero();
                if (!bad)
                    r.options.rotate = *period;
                return Refuse(bad, "give whole seconds, at least 1s (e.g. 1h, 1d)");
            }),
        cli::Value("keep", "N",
            "with --rotate: keep the newest N files of the name\n"
            "(and their sidecars), removing older ones",
            [&r](std::string_view value) {
                // A bad count leaves keep empty, and the refusal then fails the parse.
                r.options.keep = WholeNumber(value, 1, 1'000'000'000);
                return Refuse(!r.options.keep, "give a whole number of files, 1 or more");
            }),
    };
}

cli::Table MqttOptions(Reading &r)
{
    RecorderOptions &o = r.options;
    return {
        cli::Heading("Publishing every row to an MQTT broker as well:"),
        cli::Value("mqtt", "URL",
            "mqtt://HOST[:PORT]/PREFIX or mqtts://... (TLS): rows\n"
            "to PREFIX/rows (QoS 1); PREFIX/status and PREFIX/info\n"
            "are retained",
            [&o](std::string_view value) -> Result<void> {
                // On failure, ParseBrokerUrl's own message is passed on unchanged.
                Result<publish::BrokerUrl> url = publish::ParseBrokerUrl(value);
                if (!url)
                    return Fail(url.Message());
                o.mqtt = std::move(*url);
                return {};
            }),
        DurationOption("mqtt-keepalive",
            "keep-alive (default 30s, at least 5s): a lost recorder\n"
            "shows offline within 1.5 times D",
            [&o](Duration d) { o.mqttKeepAlive = d; }),
        TextOption("mqtt-user", "NAME", "log in as NAME", o.mqttUser),
        TextOption("mqtt-password-file", "FILE",
            "the password: FILE's first line (else the environment's\n"
            "VELTAR_MQTT_PASSWORD; never on the command line)",
            o.mqttPasswordFile),
        TextOption("mqtt-cafile", "FILE",
            "trust the broker's certificate signed by this CA\n(default: the system's)",
            o.mqttCaFile),
        TextOption("mqtt-cert", "FILE", "a client certificate for the broker", o.mqttCert),
        TextOption("mqtt-key", "FILE", "the client certificate's key", o.mqttKey),
        TextOption("mqtt-client-id", "ID",
            "the client id, the same every run so that the broker\n"
            "keeps the session (default veltar-log-HOST-PORT)",
            o.mqttClientId),
        cli::Value("mqtt-queue", "N",
            "rows kept while the broker is away (default 100000);\n"
            "beyond that the oldest are dropped and counted",
            [&o](std::string_view value) {
                // Accepts 1 to 100000000 rows; a refused value leaves mqttQueue at its default.
                const auto rows = WholeNumber(value, 1, 100'000'000);
                if (rows)
                    o.mqttQueue = *rows;
                return Refuse(!rows, "give a whole number of rows from 1 to 100000000");
            }),
    };
}

cli::Table EndOptions(Reading &r)
{
    return {
        cli::Heading("At the end:"),
        cli::Value("plot", "FILE.svg|FILE.png", "draw the chart of the run",
            [&r](std::string_view value) {
                // The extension is compared without regard to case, so "Chart.PNG" is taken.
                const bool chart
                    = EndsWithCaseless(value, ".svg") || EndsWithCaseless(value, ".png");
                if (chart)
                    r.options.plotFile = std::string(value);
                return Refuse(!chart, "the chart is a .svg or a .png file");
            }),
        cli::Flag("stats", "print the noise figures (also kept in the sidecar)",
            [&r] { r.options.stats = true; }),
        cli::Heading("Other:"),
        cli::Flag("quiet", "no live line on the terminal", [&r] { r.options.quiet = true; }),
        cli::Flag("help", "this text", [&r] { r.options.help = true; }),
        cli::Flag("version", "the program's version", [&r] { r.options.version = true; }),
    };
}

// The items of a comma-separated list, each read by `read`; none when any
// item does not read or the list is empty.
template <typename T, typename Read>
std::optional<std::vector<T>> ListOf(std::string_view text, Read read)
{
    std::vector<T> items;
    for (;;) {
        // Splits at each comma and reads each piece with `read`, and one bad piece rejects the
        // whole list. Empty text or a trailing comma hands `read` an empty piece, which both
        // readers here refuse; duplicates are kept.
        const std::size_t comma = text.find(',');
        const std::optional<T> item = read(text.substr(0, comma));
        if (!item)
            return std::nullopt;
        items.push_back(*item);
        // With no comma left, this piece was the last one.
        if (comma == std::string_view::npos)
            return items;
        // Skips past the comma to read the next piece.
        text.remove_prefix(comma + 1);
    }
}

cli::Table SweepEntries(Reading &r)
{
    std::vector<std::string> rates;
    for (const RateChoice &rate : RateChoices())
        rates.push_back(rate.text);
    return {
        cli::Heading("The noise sweep (the data sheet's noise table):"),
        cli::Flag("sweep",
            "for each rate and gain write the record (both channels at\n"
            "the gain), poll through the settling and take --samples\n"
            "readings; --output FILE receives the table, standard\n"
            "output the data sheet's table, --plot the chart of σ",
            [&r] { r.options.sweep.sweep = true; }),
        cli::Value("sweep-rates", "LIST",
            "rates in Hz, of " + Alternatives(rates, ",", ",") + " (default all)",
            [&r, rates](std::string_view value) {
                // Each item is matched against the rate texts and stored in hertz: "3.75,7.5"
                // becomes {3.75, 7.5}.
                const auto list = ListOf<double>(value, [](std::string_view item) {
                    for (const RateChoice &rate : RateChoices())
                        if (item == rate.text)
                            return std::optional<double>(record::OutputRateHz(rate.bits));
                    return std::optional<double>();
                });
                if (list)
                    r.options.sweep.rates = *list;
                return Refuse(
                    !list, "give a list of " + Alternatives(rates) + " (Hz), e.g. 7.5,15");
            }),
        cli::Value("sweep-gains", "LIST", "gains, of 1,2,4,8,16,32,64,128 (default all)",
            [&r](std::string_view value) {
                const auto list = ListOf<int>(value, [](std::string_view item) {
                    const std::optional<std::uint8_t> index = GainIndex(item);
                    // A gain text is turned back into the gain itself through its index: "8" gives
                    // index 3 and stores 1 << 3 = 8.
                    return index ? std::optional<int>(1 << *index) : std::nullopt;
                });
                if (list)
                    r.options.sweep.gains = *list;
                return Refuse(
                    !list, "give a list of " + Alternatives(GainTexts()) + ", e.g. 1,8,128");
            }),
        cli::Value("sweep-input", "zero|external",
            "zero: both test bits set, the converter's internal zero\n"
            "(default); external: what is connected",
            [&r](std::string_view value) {
                // The two words map to SweepInput values; any other text is refused and leaves the
                // current choice untouched.
                if (value == "zero" || value == "external")
                    r.options.sweep.input
                        = value == "zero" ? SweepInput::Zero : SweepInput::External;
                return Refuse(
                    value != "zero" && value != "external", "allowed are zero and external");
            }),
        cli::Value("raw", "FILE.csv", "also keep every reading of the sweep as recording rows",
            [&r](std::string_view value) {
                // The path is only stored here; SweepConsistent refuses it without --sweep, or
                // when it names the --output file.
                r.options.sweep.raw = std::string(value);
                return Result<void> {};
            }),
    };
}

// veltar-log's options, in the order --help lists them.
cli::Table OptionTable(Reading &r)
{
    cli::Table table;
    // Each section is built against the same Reading and appended in turn; this one table gives
    // both the --help order and what cli::Parse matches against.
    for (cli::Table part : {OutputOptions(r), RotationOptions(r), TimingOptions(r),
             ConfigurationOptions(r), SweepEntries(r), MqttOptions(r), EndOptions(r)})
        table.insert(table.end(), part.begin(), part.end());
    return table;
}

// What a sweep does not take, and what only a sweep takes.
Result<void> SweepConsistent(const RecorderOptions &options)
{
    const SweepOptions &sweep = options.sweep;
    // A default-constructed SweepOptions is the baseline: without --sweep, any field that differs
    // from it means a sweep option was used. A sweep option given with its default value, such as
    // --sweep-input zero, passes unnoticed.
    const SweepOptions plain;
    if (!sweep.sweep) {
        if (sweep.raw || sweep.rates != plain.rates || sweep.gains != plain.gains
            || sweep.input != plain.input)
            return Fail("--raw and the --sweep-... options apply to --sweep only");
        return {};
    }
    if (options.append)
        return Fail("--append does not apply to --sweep: its table is written whole "
                    "(--force replaces it)");
    if (options.duration)
        return Fail("--duration does not apply to --sweep: it takes --samples readings a step");
    // Paths are compared lexically, so a relative and an absolute spelling of one file compare
    // unequal here.
    if (sweep.raw && options.output
        && std::filesystem::path(*sweep.raw) == std::filesystem::path(*options.output))
        return Fail("--raw " + *sweep.raw + ": the same file as --output");
    return {};
}

Result<void> MqttConsistent(const RecorderOptions &options)
{
    // Pairs each MQTT detail option with whether it was given; they are checked in this order, and
    // the first problem is the one reported.
    const std::pair<const char *, bool> given[] = {{"--mqtt-user", options.mqttUser.has_value()},
        {"--mqtt-password-file", options.mqttPasswordFile.has_value()},
        {"--mqtt-cafile", options.mqttCaFile.has_value()},
        {"--mqtt-cert", options.mqttCert.has_value()}, {"--mqtt-key", options.mqttKey.has_value()},
        {"--mqtt-client-id", options.mqttClientId.has_value()}};
    for (const auto &[name, is] : given) {
        if (is && !options.mqtt)
            return Fail(std::string(name) + " applies to --mqtt URL, which is not given");
        const bool tlsOnly = std::string_view(name).starts_with("--mqtt-ca")
            || std::string_view(name).starts_with("--mqtt-cert")
            || std::string_view(name).starts_with("--mqtt-key");
        // options.mqtt is set at this point, since the check above has already failed any given
        // option that lacks it.
        if (is && tlsOnly && !options.mqtt->tls)
            return Fail(std::string(name) + " needs a TLS connection: mqtts://");
    }
    // Giving exactly one of the two is refused; neither or both pass.
    if (options.mqttCert.has_value() != options.mqttKey.has_value())
        return Fail("--mqtt-cert and --mqtt-key go together: the certificate and its key");
    if (options.mqttPasswordFile && !options.mqttUser)
        return Fail("--mqtt-password-file needs --mqtt-user NAME to log in with");
    // Accepts whole seconds from 5 to 65535, an upper bound the message gives as 18h: 30s passes,
    // while 4s and 2500ms fail.
    if (options.mqttKeepAlive < 5s || options.mqttKeepAlive > 65535s
        || options.mqttKeepAlive % 1s != Duration::zero())
        return Fail("--mqtt-keepalive " + DurationText(options.mqttKeepAlive)
            + ": give whole seconds from 5s to 18h");
    // An empty id or one over 128 characters is refused; giving no id passes.
    if (options.mqttClientId
        && (options.mqttClientId->empty() || options.mqttClientId->size() > 128))
        return Fail("--mqtt-client-id: give 1 to 128 characters");
    return {};
}

Result<void> RotationConsistent(const RecorderOptions &options)
{
    if (options.rotate && !options.output)
        return Fail("--rotate applies to --output FILE; without it rows go to standard output");
    if (options.keep && !options.rotate)
        return Fail("--keep applies to --rotate D: without rotation there is one file");
    return {};
}

Result<void> Consistent(const RecorderOptions &options)
{
    // The checks run in this order and the first failure is returned, so a missing --port is
    // reported only once the MQTT and rotation combinations pass.
    if (Result<void> mqtt = MqttConsistent(options); !mqtt)
        return mqtt;
    if (Result<void> rotation = RotationConsistent(options); !rotation)
        return rotation;
    if (options.port.empty())
        return Fail("--port is required: the port the unit is on, COM1 to COM255");
    if (Result<void> sweep = SweepConsistent(options); !sweep)
        return sweep;
    if (options.append && options.force)
        return Fail("--append and --force exclude each other: add rows, or replace the file");
    if (options.append && !options.output)
        return Fail("--append applies to --output FILE; without it rows go to standard output");
    // --force without --output is still allowed when it guards a --plot file.
    if (options.force && !options.output && !options.plotFile)
        return Fail("--force applies to --output FILE and --plot FILE; without them rows go to "
                    "standard output");
    if (options.output && EndsWithCaseless(*options.output, ".json"))
        return Fail("--output " + *options.output
            + ": the sidecar takes the .json name beside the rows; name the file .csv");
    if (options.output && options.plotFile
        && std::filesystem::path(*options.output) == std::filesystem::path(*options.plotFile))
        return Fail("--plot " + *options.plotFile + ": the same file as --output");
    // Checked after Apply, so a thermometer switched on or off by the settings file or by
    // --thermometer decides the minimum.
    const Duration minimum = MinimumInterval(options.thermometer);
    if (options.interval < minimum)
        return Fail("--interval " + DurationText(options.interval)
            + ": shorter than one tick on the wire; the minimum is " + DurationText(minimum)
            + (options.thermometer ? " with the thermometer ("
                        + DurationText(MinIntervalWithoutThermometer) + " without)"
                                   : std::string(" without the thermometer")));
    return {};
}

} // namespace

Duration MinimumInterval(bool thermometer)
{
    return thermometer ? MinIntervalWithThermometer : MinIntervalWithoutThermometer;
}

Duration ConversionPeriod(std::uint8_t mode)
{
    // Returns one conversion's time at the Mode's rate, 1 / hertz, cast to Duration, which
    // truncates toward zero: at 3.75 Hz that is about 266.67 ms.
    return std::chrono::duration_cast<Duration>(
        std::chrono::duration<double>(1.0 / record::OutputRateHz(mode)));
}

Result<RecorderOptions> ParseRecorderOptions(const std::vector<std::string> &arguments)
{
    // Holds both the options and the overrides that the handlers fill, and stays alive for the
    // whole function.
    Reading reading;
    // Any failure from cli::Parse is returned as it is.
    if (Result<void> parsed = cli::Parse(OptionTable(reading), arguments); !parsed)
        return std::move(parsed).TakeError();
    RecorderOptions &options = reading.options;
    // --help and --version skip the settings file and every consistency check, so they work
    // without --port.
    if (options.help || options.version)
        return options;
    // The settings file is read first and the overrides applied after it, so the command line wins
    // over the file for every field it names.
    if (options.settingsFile) {
        if (Result<void> read = ReadSettingsFile(*options.settingsFile, options); !read)
            return Fail("--settings " + *options.settingsFile + ": " + read.Message());
    }
    Apply(reading.overrides, options);
    if (Result<void> consistent = Consistent(options); !consistent)
        return std::move(consistent).TakeError();
    // --samples becomes the per-step count only with --sweep; otherwise the sweep keeps its own
    // default.
    if (options.sweep.sweep && options.samples)
        options.sweep.samples = static_cast<std::size_t>(*options.samples);
    return options;
}

std::string RateWarning(const RecorderOptions &options)
{
    // At 7.5 Hz the period is about 133.33 ms, so --interval 100ms returns the warning while 200ms
    // returns an empty string.
    const Duration period = ConversionPeriod(options.config.Mode);
    // An interval equal to the period gives no warning.
    if (options.interval >= period)
        return {};
    return "--interval " + DurationText(options.interval)
        + " is shorter than the conversion period at "
        + HertzText(record::OutputRateHz(options.config.Mode)) + " Hz (" + DurationText(period)
        + "): readings will repeat, and the noise figures will understate the noise";
}

std::string RecorderUsage()
{
    // The table needs a Reading for its handlers to refer to, even when only its help text is
    // wanted.
    Reading unused;
    const cli::Program program {"veltar-log", "--port COMn [options]",
        "Records the VELTAR-2T's readings without a window: one CSV row per poll tick,\n"
        "a JSON sidecar beside the file, and on request a chart and the noise figures.\n",
        "Exit status: 0 stopped as asked (count, duration or a signal); 1 the port\n"
        "cannot be opened, no unit answered within --connect-timeout, the file\n"
        "was refused or could not be written, or the broker refused the login or\n"
        "its certificate did not verify; 2 a bad option.\n"};
    return cli::HelpText(program, OptionTable(unused));
}

} // namespace veltar::recorder
