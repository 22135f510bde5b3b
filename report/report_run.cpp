/*
 * Carries out one report: it checks that the outputs may be written, reads the sidecar and the
 * recording, selects the span and computes its figures. It then prints the text and the JSON to
 * out and writes the chart and the tables. When the span's window is known before the reading,
 * StreamedFigures gathers the figures as rows arrive instead of computing them from the span
 * afterwards. Messages go to err, and a failed output sets status 1 while the outputs after it are
 * still tried.
 */
#include "report_run.h"

#include "atomic_file_writer.h"
#include "chart.h"
#include "figures_report.h"
#include "is_terminal.h"
#include "recording_envelopes.h"
#include "recording_reader.h"
#include "report_json.h"
#include "sidecar_summary.h"
#include "span_figures.h"
#include "spectra_tables.h"
#include "streamed_figures.h"

#include <filesystem>
#include <optional>
#include <string>

namespace veltar::report {

namespace {

// The chart's size in pixels, given to SaveChart.
constexpr int ChartWidth = 1600;
constexpr int ChartHeight = 900;

// Progress on one redrawn line, only when err is a terminal.
std::function<bool(std::uint64_t, std::uint64_t)> ProgressTo(std::FILE *err)
{
    // Not a terminal gives an empty function, which Run tests later, so no progress is drawn and
    // no line is erased.
    if (!veltar::IsTerminal(err))
        return {};
    // shown starts at -1, so the first call always prints; after that the line is redrawn only
    // when the whole percent changes, for example 1234 of 10000 rows gives 12. A total of 0 shows
    // 100; the function always returns true.
    return [err, shown = -1](std::uint64_t done, std::uint64_t total) mutable {
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (percent != shown) {
            shown = percent;
            std::fprintf(err, "\rveltar-report: reading %d %%", percent);
            std::fflush(err);
        }
        return true;
    };
}

class ReportRun
{
public:
    ReportRun(const ReportOptions &options, std::FILE *out, std::FILE *err)
        : options_(options)
        , out_(out)
        , err_(err)
    { }

    int Run()
    {
        // This is checked before the reading, so a refused output costs no reading time.
        if (!OutputsMayBeWritten())
            return ExitUnreadable;
        const plot::SidecarSummary sidecar = plot::ReadSidecarSummary(options_.file);
        const auto progress = ProgressTo(err_);
        // The figures follow the reading where the span is known before it.
        const auto window = record::AxisWindowOf(options_.from, options_.to);
        std::optional<record::StreamedFigures> streamed;
        record::RowsListener onRows;
        if (window) {
            streamed.emplace(*window);
            // The listener refers to `streamed`, which stays alive through ReadRecordingFile.
            onRows = [&streamed](const record::LoadedRecording &recording, std::size_t first,
                         std::size_t end) { streamed->Take(recording, first, end); };
        }
        Result<record::LoadedRecording> read
            = record::ReadRecordingFile(options_.file, sidecar.config, progress, onRows);
        // The terminal sequence returns to the line's start and erases the progress line before
        // any message is printed.
        if (progress)
            std::fputs("\r\033[K", err_);
        if (!read)
            return Failed(options_.file + ": " + read.Message());
        const record::LoadedRecording &recording = *read;
        for (const std::string &note : recording.Notes())
            std::fprintf(err_, "veltar-report: %s: %s\n", options_.file.c_str(), note.c_str());
        const record::RowSpan span = record::SelectRows(recording, options_.from, options_.to);
        const record::RunFigures figures
            = streamed ? streamed->Finish() : record::SpanFigures(recording, span);
        // The sidecar's answer wins when it gives one; otherwise the recording says whether it
        // holds temperature.
        const bool thermometer = sidecar.thermometer.value_or(recording.HasTemperature());
        std::vector<record::ChannelSetFigures> channels = figures.ChannelSets();
        // Every later output uses the channels as changed here.
        if (recording.Source() == record::ConfigSource::Unknown)
            record::KeepCodesOnly(channels);
        if (options_.stats)
            std::fputs(recorder::FiguresReport(figures, thermometer).c_str(), out_);
        if (options_.json)
            std::fputs(ReportJson({options_.file, &recording, span, channels, figures.Temperature(),
                                      thermometer})
                           .c_str(),
                out_);
        // Flushed before the file outputs, so the printed figures appear even when a later write
        // fails.
        std::fflush(out_);
        int status = ExitDone;
        // Every requested output is attempted; one failure keeps the status at 1 without stopping
        // the others.
        if (options_.plotFile && !Plot(recording, span, sidecar, thermometer))
            status = ExitUnreadable;
        if (options_.allanFile && !WriteTable(*options_.allanFile, AllanTable(channels)))
            status = ExitUnreadable;
        if (options_.psdFile && !WriteTable(*options_.psdFile, DensityTable(channels)))
            status = ExitUnreadable;
        return status;
    }

private:
    // An output file that exists is replaced only with --force, as
    // veltar-log does with its recordings; found before the long reading.
    bool OutputsMayBeWritten()
    {
        if (options_.force)
            return true;
        for (const auto *file : {&options_.plotFile, &options_.allanFile, &options_.psdFile}) {
            // The error_code overload keeps exists from throwing; an error counts as no file.
            std::error_code code;
            if (*file && std::filesystem::exists(**file, code)) {
                // Only the first existing file is named before the run stops.
                Failed(**file + ": the file exists; --force replaces it");
                return false;
            }
        }
        return true;
    }

    // The whole table or nothing: an existing file is replaced once the
    // new one is complete.
    bool WriteTable(const std::string &path, const std::string &table)
    {
        if (ReplaceFileContents(path, table))
            return true;
        Failed(path + ": cannot be written");
        return false;
    }

    // Returns ExitUnreadable so that Run can return the call directly.
    int Failed(const std::string &message)
    {
        std::fprintf(err_, "veltar-report: %s\n", message.c_str());
        return ExitUnreadable;
    }

    bool Plot(const record::LoadedRecording &recording, record::RowSpan span,
        const plot::SidecarSummary &sidecar, bool thermometer)
    {
        plot::ChartView view;
        view.showTemperature = thermometer;
        view.title = plot::ChartTitleOf(sidecar);
        // Only a bound given on the command line limits the chart; end - 1 is the span's last row,
        // since end is one past it, and an empty span leaves the view's defaults.
        if (span.Size() > 0) {
            view.from = options_.from ? recording.AxisSeconds(span.begin) : view.from;
            view.to = options_.to ? recording.AxisSeconds(span.end - 1) : view.to;
        }
        const plot::RecordingChartData data(recording);
        const Result<void> saved = plot::SaveChart(
            QString::fromStdString(*options_.plotFile), QSize(ChartWidth, ChartHeight), data, view);
        if (!saved) {
            Failed(*options_.plotFile + ": " + saved.Message());
            return false;
        }
        return true;
    }

    // A reference: the options must outlive the run, which holds for the temporary in RunReport.
    const ReportOptions &options_;
    std::FILE *out_;
    std::FILE *err_;
};

} // namespace

int RunReport(const ReportOptions &options, std::FILE *out, std::FILE *err)
{
    return ReportRun(options, out, err).Run();
}

} // namespace veltar::report
