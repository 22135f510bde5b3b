#include "report_options.h"

#include <array>
#include <filesystem>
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

const std::array<Option, 10> &Options()
{
    static const std::array<Option, 10> options = {{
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
        {"--allan", "FILE.csv",
            "write the Allan deviation of every channel and set into FILE.csv "
            "(channel,set,tau_s,adev_uV,terms)",
            [](ReportOptions &o, std::string_view v) {
                return OutputFile(o.allanFile, "--allan", v);
            }},
        {"--psd", "FILE.csv",
            "write the noise density of every channel and set into FILE.csv "
            "(channel,set,frequency_Hz,nsd_nV_per_rtHz)",
            [](ReportOptions &o, std::string_view v) { return OutputFile(o.psdFile, "--psd", v); }},
        {"--force", "", "replace output files that exist (else they are refused)",
            [](ReportOptions &o, std::string_view) {
                o.force = true;
                return Result<void>();
            }},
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

// Whether two names lead to the same file, whether it exists yet or not.
bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code code;
    const auto first = std::filesystem::weakly_canonical(a, code);
    const auto second = std::filesystem::weakly_canonical(b, code);
    return code ? std::filesystem::path(a) == std::filesystem::path(b) : first == second;
}

// No output may be the recording or another output: the recording would be
// lost, one table written over the other.
Result<void> DistinctFiles(const ReportOptions &options)
{
    const std::array<std::pair<std::string_view, const std::optional<std::string> *>, 3> outputs
        = {{{"--plot", &options.plotFile}, {"--allan", &options.allanFile},
            {"--psd", &options.psdFile}}};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto &[name, file] = outputs[i];
        if (!*file)
            continue;
        if (SameFile(**file, options.file))
            return Fail(Join(name, std::string_view(" "), **file,
                std::string_view(": the recording itself; name another file")));
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (*outputs[j].second && SameFile(**file, **outputs[j].second))
                return Fail(Join(outputs[j].first, std::string_view(" "), **outputs[j].second,
                    std::string_view(": the same file as "), name));
        }
    }
    return {};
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
    if (Result<void> distinct = DistinctFiles(options); !distinct)
        return std::move(distinct).TakeError();
    if (!options.json && !options.plotFile && !options.allanFile && !options.psdFile)
        options.stats = true;
    return options;
}

std::string ReportUsage()
{
    std::string usage = "Usage: veltar-report FILE.csv [options]\n"
                        "The noise figures and chart of a recording made by veltar or "
                        "veltar-log.\n\n";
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
