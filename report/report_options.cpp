#include "report_options.h"

#include <array>
#include <functional>

namespace veltar::report {

namespace {

// Pieces of a message joined by appending (GCC 12 warns falsely about
// "text" + std::string).
template <typename... Pieces> std::string Join(const Pieces &...pieces)
{
    std::string text;
    (text.append(pieces), ...);
    return text;
}

struct Option
{
    std::string_view name;
    std::string_view value; // the value's name in --help; empty: a switch
    std::string_view help;
    std::function<Result<void>(ReportOptions &, std::string_view)> apply;
};

Result<void> Bound(
    std::optional<record::SpanBound> &bound, std::string_view name, std::string_view text)
{
    Result<record::SpanBound> read = record::ReadSpanBound(text);
    if (!read)
        return Fail(Join(name, std::string_view(": "), read.Message()));
    bound = *read;
    return {};
}

Result<void> OutputFile(
    std::optional<std::string> &file, std::string_view name, std::string_view text)
{
    if (text.empty())
        return Fail(Join(name, std::string_view(": the file name is empty")));
    file = std::string(text);
    return {};
}

const std::array<Option, 9> &Options()
{
    static const std::array<Option, 9> options = {{
        {"--from", "T",
            "the span starts at T: seconds of elapsed_s of the first session, or a UTC time "
            "(2026-12-17T09:26:53Z)",
            [](ReportOptions &o, std::string_view v) { return Bound(o.from, "--from", v); }},
        {"--to", "T", "the span ends at T (included), as --from",
            [](ReportOptions &o, std::string_view v) { return Bound(o.to, "--to", v); }},
        {"--stats", "", "print the noise figures of each set and the temperature",
            [](ReportOptions &o, std::string_view) {
                o.stats = true;
                return Result<void>();
            }},
        {"--json", "",
            "print one JSON object: file, rows, sessions, notes and noise (as the sidecar holds "
            "it)",
            [](ReportOptions &o, std::string_view) {
                o.json = true;
                return Result<void>();
            }},
        {"--plot", "FILE", "draw the chart of the span into FILE (.svg or .png)",
            [](ReportOptions &o, std::string_view v) {
                return OutputFile(o.plotFile, "--plot", v);
            }},
        {"--allan", "FILE",
            "write the Allan deviation of every set to FILE (channel,set,tau_s,adev_uV,terms)",
            [](ReportOptions &o, std::string_view v) {
                return OutputFile(o.allanFile, "--allan", v);
            }},
        {"--psd", "FILE",
            "write the noise density of every set to FILE "
            "(channel,set,frequency_Hz,nsd_nV_per_rtHz)",
            [](ReportOptions &o, std::string_view v) { return OutputFile(o.psdFile, "--psd", v); }},
        {"--help", "", "show this help and exit",
            [](ReportOptions &o, std::string_view) {
                o.help = true;
                return Result<void>();
            }},
        {"--version", "", "show the version and exit",
            [](ReportOptions &o, std::string_view) {
                o.version = true;
                return Result<void>();
            }},
    }};
    return options;
}

const Option *Find(std::string_view name)
{
    for (const Option &option : Options()) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

std::string Allowed()
{
    std::string names;
    for (const Option &option : Options())
        names = Join(names, std::string_view(names.empty() ? "" : ", "), option.name);
    return names;
}

} // namespace

Result<ReportOptions> ParseReportOptions(const std::vector<std::string_view> &arguments)
{
    ReportOptions options;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!argument.starts_with("--") || argument == "--") {
            if (argument == "--" && i + 1 < arguments.size())
                argument = arguments[++i];
            files.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const Option *option = Find(name);
        if (option == nullptr)
            return Fail(Join(std::string_view("unknown option "), name,
                std::string_view("; the options are "), Allowed()));
        std::string_view value;
        if (!option->value.empty()) {
            if (equals != std::string_view::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return Fail(Join(name, std::string_view(" needs a value ("), option->value,
                    std::string_view(")")));
        } else if (equals != std::string_view::npos) {
            return Fail(Join(name, std::string_view(" takes no value")));
        }
        Result<void> applied = option->apply(options, value);
        if (!applied)
            return std::move(applied).TakeError();
    }
    if (options.help || options.version)
        return options;
    if (files.size() != 1)
        return Fail(files.empty()
                ? "no recording named; usage: veltar-report FILE.csv [options]"
                : "one recording at a time; usage: veltar-report FILE.csv [options]");
    options.file = std::string(files.front());
    if (!options.json && !options.plotFile && !options.allanFile && !options.psdFile)
        options.stats = true;
    return options;
}

std::string ReportUsage()
{
    std::string usage = "Usage: veltar-report FILE.csv [options]\n"
                        "The noise figures, chart, Allan deviation and noise density of a "
                        "recording made by veltar or veltar-log.\n\n";
    for (const Option &option : Options()) {
        std::string left = Join(std::string_view("  "), option.name);
        if (!option.value.empty())
            left = Join(left, std::string_view(" "), option.value);
        left.resize(std::max<std::size_t>(left.size() + 2, 18), ' ');
        usage += left + std::string(option.help) + "\n";
    }
    usage += "\nWithout --json, --plot, --allan or --psd the figures are printed as with --stats.\n"
             "Exit status: 0 the file was read, 1 it cannot be read or is malformed (or an output "
             "cannot be written), 2 a bad option.\n";
    return usage;
}

} // namespace veltar::report
