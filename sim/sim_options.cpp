/*
 * Builds the veltar-sim command line from one option table. The port, log, vanish and help options
 * fill ProgramOptions directly. Every simulator setting is only recorded as a name and value, in
 * order, for ApplySetting to check later. ParseCommandLine runs the table against fresh
 * CommandLine storage. UsageText builds the same table on throwaway storage to render the help,
 * which ends with the noise table formatted from NoiseTableRatesHz and NoiseTableMicrovolts.
 */
#include "sim_options.h"

#include "command_line.h"
#include "help_text.h"
#include "noise_table.h"

#include <charconv>
#include <iomanip>
#include <sstream>

namespace veltar::sim {

namespace {

// Accepts only a whole non-negative number that covers the entire text: "250" gives 250, while "",
// "-1", "12ms" and " 5" give nothing.
std::optional<long> ReadMilliseconds(std::string_view text)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The first colon splits "2000:500" into 2000 and 500. A missing colon, or either half failing
// ReadMilliseconds, rejects the whole value and leaves both options untouched.
Result<void> ReadVanish(std::string_view value, ProgramOptions &options)
{
    const auto colon = value.find(':');
    const auto after
        = colon == std::string_view::npos ? std::nullopt : ReadMilliseconds(value.substr(0, colon));
    const auto duration = after ? ReadMilliseconds(value.substr(colon + 1)) : std::nullopt;
    if (!duration)
        return Fail("needs AFTER:FOR in milliseconds");
    options.vanishAfterMs = after;
    options.vanishForMs = duration;
    return {};
}

// The program's options, with each setting kept for later: the simulator it
// acts on is made once the port is known.
cli::Table OptionTable(CommandLine &line)
{
    // The handlers capture references into line, so the returned table must not be used after that
    // CommandLine is gone.
    ProgramOptions &options = line.options;
    cli::Table table {
        cli::Value("port", "NAME", "port name to publish, COM1 to COM255 (default COM1)",
            [&options](std::string_view value) -> Result<void> {
                options.port = value;
                return {};
            }),
        cli::Value("log", "FILE",
            "write one line per received frame to FILE, as:\ncmd=4 len=3 data=00 03 03",
            [&options](std::string_view value) -> Result<void> {
                options.logFile = value;
                return {};
            }),
    };
    // A setting's handler here always succeeds, so a bad setting value passes parsing and is only
    // refused when ApplySetting runs it.
    for (const SettingEntry &entry : SettingEntries()) {
        table.push_back({entry.name, entry.form, entry.argument, std::string(entry.help),
            [&line, name = entry.name](std::string_view value) -> Result<void> {
                line.settings.push_back({name, std::string(value)});
                return {};
            },
            entry.emptyAllowed});
    }
    table.push_back(
        cli::Value("vanish", "AFTER:FOR", "vanish AFTER ms after start and come back FOR ms later",
            [&options](std::string_view value) { return ReadVanish(value, options); }));
    table.push_back(cli::Flag("help", "show this text", [&options] { options.help = true; }));
    return table;
}

} // namespace

std::string NoiseTableText()
{
    std::ostringstream text;
    text << "  rate \\ gain";
    // The heading has one column per gain, doubling from 1 to 128.
    for (int gain = 1; gain <= 128; gain *= 2)
        text << std::setw(6) << gain;
    text << '\n';
    for (std::size_t row = 0; row < NoiseTableRatesHz.size(); ++row) {
        // The rate is formatted in its own stream, so fixed two-decimal output does not reach it:
        // 15 prints as "15 Hz" rather than "15.00 Hz".
        std::ostringstream rate;
        rate << NoiseTableRatesHz[row] << " Hz";
        text << "  " << std::left << std::setw(11) << rate.str() << std::right << std::fixed
             << std::setprecision(2);
        for (const double microvolts : NoiseTableMicrovolts[row])
            text << std::setw(6) << microvolts;
        text << std::defaultfloat << '\n';
    }
    return text.str();
}

Result<CommandLine> ParseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine line;
    // On failure the parser's error is passed on unchanged. On success, line has been filled
    // through the references captured by the table's handlers.
    if (Result<void> parsed = cli::Parse(OptionTable(line), arguments); !parsed)
        return std::move(parsed).TakeError();
    return line;
}

std::string UsageText()
{
    // Only the table's names and help texts are needed here; unused just gives the handlers
    // something to refer to.
    CommandLine unused;
    const cli::Program program {"veltar-sim", "[--port COM1] [options]",
        "Simulates the VELTAR-2T unit on a pseudo-terminal, published as the port name in\n"
        "the port directory ($XDG_CONFIG_HOME/wsp32/ports, else ~/.config/wsp32/ports).\n"
        "Runs until SIGINT, SIGTERM or SIGHUP, then removes the port entry.\n",
        "The unit converts continuously at the output rate of its configuration (3.75,\n"
        "7.5 or 15 Hz): a read returns the latest finished conversion, and a\n"
        "configuration write restarts the conversions (the first result one period\n"
        "later). Each conversion carries Gaussian noise; with a channel's test bit set\n"
        "its input is 0 V. Without --noise the noise is, in microvolts RMS at the input:\n\n"
            + NoiseTableText()
            + "\nRuntime commands on standard input, one per line: any setting above without\n"
              "its dashes (\"silent on\", \"status 6=2\", \"voltage 1=0.5\", \"noise 1=0\"), and\n"
              "\"vanish\", \"return\", \"quit\". The end of standard input is not a reason to "
              "stop.\n"};
    return cli::HelpText(program, OptionTable(unused));
}

} // namespace veltar::sim
