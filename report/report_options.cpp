/*
 * Parses veltar-report's command line through one option table. OptionTable binds each option to a
 * handler that fills a Reading, and cli::Parse runs those handlers and passes each operand to a
 * file handler. ParseReportOptions then checks the operand count and the output names, and implies
 * --stats. ReportUsage builds the help text from the same table, so the parser and --help cannot
 * disagree.
 */
#include "report_options.h"

#include "command_line.h"
#include "help_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <utility>

namespace veltar::report {

namespace {

// What the option handlers fill in while the command line is read.
struct Reading
{
    ReportOptions options;
    // Every operand, in order; a second one is refused only after parsing ends.
    std::vector<std::string> files;
};

// Compares the last suffix.size() characters without regard to case, so "Chart.SVG" ends with
// ".svg"; a text shorter than the suffix is false before any iterator arithmetic.
bool EndsWithCaseless(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
            [](char a, char b) {
                // The casts to unsigned char keep tolower defined for bytes above 127.
                return std::tolower(static_cast<unsigned char>(a))
                    == std::tolower(static_cast<unsigned char>(b));
            });
}

// The handler keeps a reference to `bound`, so the optional must outlive parsing; a bad value
// passes ReadSpanBound's error on and leaves the bound unset.
cli::Handler Bound(std::optional<record::SpanBound> &bound)
{
    return [&bound](std::string_view text) -> Result<void> {
        Result<record::SpanBound> read = record::ReadSpanBound(text);
        if (!read)
            return std::move(read).TakeError();
        bound = *read;
        return {};
    };
}

// An output file, whose name must end in one of `suffixes` when any are given.
cli::Handler Output(std::optional<std::string> &file, std::vector<std::string_view> suffixes = {},
    std::string allowed = {})
{
    // The suffixes and the message are moved into the lambda, so they live as long as the handler
    // does.
    return [&file, suffixes = std::move(suffixes), allowed = std::move(allowed)](
               std::string_view name) -> Result<void> {
        if (suffixes.empty()) {
            file = std::string(name);
            return {};
        }
        for (const std::string_view suffix : suffixes) {
            if (EndsWithCaseless(name, suffix)) {
                file = std::string(name);
                return {};
            }
        }
        // No suffix matched: "chart.pdf" for --plot fails with the caller's text, "the chart is a
        // .svg or a .png file".
        return Fail(allowed);
    };
}

// The handlers hold references into r, so r must outlive every use of the table.
cli::Table OptionTable(Reading &r)
{
    ReportOptions &o = r.options;
    return {
        cli::Heading("The span (ends included; without them the whole file):"),
        cli::Value("from", "T",
            "the span starts at T: seconds of elapsed_s of the first\n"
            "session (3600, 3600.5), or a UTC time (2026-12-17T09:26:53Z)",
            Bound(o.from)),
        cli::Value("to", "T", "the span ends at T, as --from", Bound(o.to)),
        cli::Heading("What to give:"),
        cli::Flag("stats", "print the noise figures of each set and the temperature",
            [&o] { o.stats = true; }),
        cli::Flag("json",
            "print one JSON object: file, rows, sessions, notes and\nnoise (as the sidecar holds "
            "it)",
            [&o] { o.json = true; }),
        cli::Value("plot", "FILE.svg|FILE.png", "draw the chart of the span",
            Output(o.plotFile, {".svg", ".png"}, "the chart is a .svg or a .png file")),
        cli::Value("allan", "FILE.csv",
            "write the Allan deviation of every channel and set:\n"
            "channel,set,tau_s,adev_uV,terms",
            Output(o.allanFile)),
        cli::Value("psd", "FILE.csv",
            "write the noise density of every channel and set:\n"
            "channel,set,frequency_Hz,nsd_nV_per_rtHz",
            Output(o.psdFile)),
        cli::Flag("force", "replace output files that exist (else they are refused)",
            [&o] { o.force = true; }),
        cli::Heading("Other:"),
        cli::Flag("help", "this text", [&o] { o.help = true; }),
        cli::Flag("version", "the program's version", [&o] { o.version = true; }),
    };
}

// Whether two names lead to the same file, whether it exists yet or not.
bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code code;
    const auto first = std::filesystem::weakly_canonical(a, code);
    const auto second = std::filesystem::weakly_canonical(b, code);
    // When code reports an error after the two calls, the names are compared as plain paths
    // instead.
    return code ? std::filesystem::path(a) == std::filesystem::path(b) : first == second;
}

// No output may be the recording or another output: the recording would be
// lost, one output written over the other.
Result<void> DistinctFiles(const ReportOptions &options)
{
    // Each output is paired with its option name, which the messages use.
    const std::array<std::pair<std::string_view, const std::optional<std::string> *>, 3> outputs
        = {{{"--plot", &options.plotFile}, {"--allan", &options.allanFile},
            {"--psd", &options.psdFile}}};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto &[name, file] = outputs[i];
        if (!*file)
            continue;
        if (SameFile(**file, options.file))
            return Fail(
                std::string(name) + " " + **file + ": the recording itself; name another file");
        // Each pair is compared once (j after i), so with --allan a.csv --psd a.csv the message is
        // "--psd a.csv: the same file as --allan".
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (*outputs[j].second && SameFile(**file, **outputs[j].second))
                return Fail(std::string(outputs[j].first) + " " + **outputs[j].second
                    + ": the same file as " + std::string(name));
        }
    }
    return {};
}

} // namespace

Result<ReportOptions> ParseReportOptions(const std::vector<std::string> &arguments)
{
    Reading reading;
    // Non-option arguments are only collected here; their count is checked after parsing.
    const cli::Handler file = [&reading](std::string_view name) -> Result<void> {
        reading.files.emplace_back(name);
        return {};
    };
    if (Result<void> parsed = cli::Parse(OptionTable(reading), arguments, file); !parsed)
        return std::move(parsed).TakeError();
    ReportOptions &options = reading.options;
    // Help and version return before the operand check, so "veltar-report --help" needs no file.
    if (options.help || options.version)
        return options;
    if (reading.files.size() != 1)
        return Fail(reading.files.empty()
                ? "no recording named; usage: veltar-report FILE.csv [options]"
                : "one recording at a time; usage: veltar-report FILE.csv [options]");
    options.file = reading.files.front();
    // This must follow the assignment of options.file, because every output is compared with the
    // recording.
    if (Result<void> distinct = DistinctFiles(options); !distinct)
        return std::move(distinct).TakeError();
    // --stats is implied only when nothing else is asked for; --stats given with --json keeps
    // both.
    if (!options.json && !options.plotFile && !options.allanFile && !options.psdFile)
        options.stats = true;
    return options;
}

std::string ReportUsage()
{
    // Reading exists only for the handlers' references; it is never filled.
    Reading unused;
    const cli::Program program {"veltar-report", "FILE.csv [options]",
        "The noise figures, Allan deviation, noise density and chart of a recording\n"
        "made by veltar or veltar-log, for the whole file or a span of it.\n",
        "Without --json, --plot, --allan or --psd the figures are printed as with --stats.\n"
        "Exit status: 0 the file was read; 1 it cannot be read or is malformed, an\n"
        "output exists (without --force) or cannot be written; 2 a bad option.\n"};
    return cli::HelpText(program, OptionTable(unused));
}

} // namespace veltar::report
