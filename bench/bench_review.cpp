// Reading a long recording back. Generates a recording of 15 Hz rows (a week
// by default: 9,072,000 rows, both channels and the thermometer, a few gaps
// and configuration changes, about 800 MB) into a temporary folder, then
// measures, each printed beside its target:
// - the load time and peak memory of the reader and of pandas.read_csv on the
//   same file, each in a process of its own;
// - the bytes a loaded row takes, with and without the summary;
// - a repaint of the chart at 1600 × 900 of the whole, a day and a minute,
//   painted afresh, and by the review window's chart widget: a view moved by
//   a pixel (the picture anew) and the same view again (its kept picture);
// - veltar-report --stats on the file beside the reader alone (three runs of
//   each in turns, the medians).
// The file is removed at the end. Options: --rows N (a smaller try),
// --dir FOLDER (where the file goes; /tmp by default), --keep; --file FILE
// measures a recording kept from an earlier run instead (left in place), and
// --paint measures only the repaints.
#include "bench_figures.h"
#include "chart.h"
#include "recording_envelopes.h"
#include "recording_reader.h"
#include "review_chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct ChildRun
{
    double seconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

// Runs `work` (in a forked child) or `command` (through the shell) and
// measures its wall time and peak resident memory.
ChildRun Measure(const std::function<int()> &work)
{
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    ChildRun run;
    run.seconds = Ms(Clock::now() - start) / 1000;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

ChildRun MeasureCommand(const std::string &command)
{
    return Measure([&command] {
        const std::string shell = "exec " + command;
        ::execl("/bin/sh", "sh", "-c", shell.c_str(), static_cast<char *>(nullptr));
        return 127;
    });
}

// Writes the recording: every 1000th row of a stretch lost (no_link), the
// gain of channel 1 changed once a day, both channels noisy around a level.
void Generate(const std::filesystem::path &path, long long rows)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fputs(
        "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message\n", file);
    const long long start = 1797465600000LL; // 2026-12-17T00:00:00Z
    std::uint32_t noise = 12345;
    char line[256];
    for (long long i = 0; i < rows; ++i) {
        const long long elapsed = i * 1000 / 15;
        const long long utc = start + elapsed;
        const time_t seconds = static_cast<time_t>(utc / 1000);
        tm parts {};
        gmtime_r(&seconds, &parts);
        const int gain1 = static_cast<int>((i / (15LL * 86400)) % 2); // a change a day
        const char *config = gain1 == 0 ? "0x000000" : "0x000100";
        int length
            = std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ,%lld.%03lld,",
                parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                parts.tm_sec, static_cast<int>(utc % 1000), elapsed / 1000, elapsed % 1000);
        if (i % 100000 < 15) { // a lost second now and then
            length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                ",,,,,%s,no_link,\"Нет связи с устройством\"\n", config);
        } else {
            noise = noise * 1664525U + 1013904223U;
            const int code1
                = 0x400000 + static_cast<int>(noise >> 26) + static_cast<int>(i % 9000) / 100;
            const int code2 = 0x200000 + static_cast<int>((noise >> 10) & 0x1F);
            const double volts1 = code1 * 2.5 / 0xFFFFFF;
            const double volts2 = code2 * 2.5 / 0xFFFFFF;
            length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                "%.9f,0x%06X,%.9f,0x%06X,%.1f,%s,ok,\n", volts1, code1, volts2, code2,
                23.0 + static_cast<double>(i % 600) / 1000.0, config);
        }
        std::fwrite(line, 1, static_cast<std::size_t>(length), file);
    }
    std::fclose(file);
}

// The envelopes alone, for 1600 columns: what the summary saves.
double DecimateMs(const veltar::record::LoadedRecording &recording, double from, double to)
{
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        const auto start = Clock::now();
        const auto envelopes = veltar::plot::DecimateRecording(recording, {from, to, 1600});
        runs.push_back(Ms(Clock::now() - start));
        if (envelopes[0].columns.empty())
            std::abort();
    }
    return Median(runs);
}

// This thread's processor time: a repaint's own cost, whatever else the
// machine runs meanwhile (the wall time is printed beside it).
double ThreadCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

Timing PaintMs(const veltar::record::LoadedRecording &recording, double from, double to)
{
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    veltar::plot::ChartView view;
    view.from = from;
    view.to = to;
    view.title = QStringLiteral("VELTAR-2T");
    const veltar::plot::RecordingChartData data(recording);
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int run = 0; run < 7; ++run) {
        QPainter painter(&image);
        const auto start = Clock::now();
        const double cpu = ThreadCpuMs();
        veltar::plot::PaintChart(painter, QRectF(0, 0, 1600, 900), data, view);
        painter.end();
        cpus.push_back(ThreadCpuMs() - cpu);
        walls.push_back(Ms(Clock::now() - start));
    }
    return {Median(walls), Median(cpus)};
}

// The review window's chart widget over a span (0: the whole recording):
// moved by about a pixel each time, and shown again unchanged (as under a
// moving cursor: the picture kept once it was painted twice the same).
void PrintWidgetRepaints(const veltar::record::LoadedRecording &recording)
{
    veltar::ReviewChart chart(recording);
    chart.resize(1600, 900);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    const struct
    {
        const char *name;
        double span;
    } spans[] = {{"whole", 0}, {"a day", 86400}, {"a minute", 60}};
    std::printf("review chart widget 1600x900:");
    for (const auto &span : spans) {
        chart.SetSpan(span.span);
        chart.Pause();
        chart.render(&image);
        std::vector<double> moved;
        std::vector<double> again;
        for (int run = 0; run < 7; ++run) {
            chart.Viewport().Pan(
                (run % 2 == 0 ? 1.0 : -1.0) / 1600, chart.Oldest(), chart.Newest());
            auto start = Clock::now();
            chart.render(&image);
            moved.push_back(Ms(Clock::now() - start));
            chart.render(&image); // painted twice the same: kept from here on
            start = Clock::now();
            chart.render(&image);
            again.push_back(Ms(Clock::now() - start));
        }
        std::printf(" %s: moved %.2f ms, again %.2f ms;", span.name, Median(moved), Median(again));
    }
    std::printf(" (target <= 16 each)\n");
    std::fflush(stdout);
}

struct Arguments
{
    long long rows = 9'072'000;
    std::filesystem::path folder = "/tmp";
    std::filesystem::path file; // an existing recording to measure
    bool keep = false;
    bool paintOnly = false;
};

bool ParseArguments(int argc, char **argv, Arguments &arguments)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            arguments.rows = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            arguments.folder = argv[++i];
        else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc)
            arguments.file = argv[++i];
        else if (std::strcmp(argv[i], "--keep") == 0)
            arguments.keep = true;
        else if (std::strcmp(argv[i], "--paint") == 0)
            arguments.paintOnly = true;
        else
            return false;
    }
    return true;
}

// The reader and pandas.read_csv on the same file, each in a process of its own.
void CompareLoads(const std::filesystem::path &path)
{
    const ChildRun ours
        = Measure([&path] { return veltar::record::ReadRecordingFile(path).Ok() ? 0 : 1; });
    const ChildRun pandas = MeasureCommand(
        "/usr/bin/python3 -c \"import pandas; pandas.read_csv('" + path.string() + "')\"");
    std::printf("load:   reader %.2f s, pandas.read_csv %.2f s: ratio %.2f (target <= 0.5)%s\n",
        ours.seconds, pandas.seconds, ours.seconds / pandas.seconds,
        pandas.ok ? "" : " [pandas failed]");
    std::printf("memory: reader peak %.0f MB, pandas peak %.0f MB: ratio %.2f (target <= 0.5)\n",
        ours.peakMegabytes, pandas.peakMegabytes, ours.peakMegabytes / pandas.peakMegabytes);
    std::fflush(stdout);
}

// veltar-report --stats beside the reader alone, each in a process of its
// own, three times in turns so that both meet the same load of a shared
// machine: the medians.
void CompareReport(const std::filesystem::path &path)
{
    std::vector<double> loads;
    std::vector<double> reports;
    for (int run = 0; run < 3; ++run) {
        loads.push_back(Measure([&path] {
            return veltar::record::ReadRecordingFile(path).Ok() ? 0 : 1;
        }).seconds);
        reports.push_back(MeasureCommand(
            std::string(VELTAR_REPORT_PATH) + " --stats '" + path.string() + "' >/dev/null")
                              .seconds);
    }
    const double load = Median(loads);
    const double report = Median(reports);
    std::printf("veltar-report --stats: %.2f s, load %.2f s (medians of 3 in turns): ratio %.2f "
                "(target <= 1.2)\n",
        report, load, report / load);
    std::fflush(stdout);
}

void PrintRowBytes(const veltar::record::LoadedRecording &recording)
{
    const double summary = static_cast<double>(recording.Summary().Bytes());
    const double total = static_cast<double>(recording.Bytes());
    const double n = static_cast<double>(recording.Size());
    std::printf("rows:   %.1f bytes a row, %.1f with the summary (target <= 24 plus the summary)\n",
        (total - summary) / n, total / n);
}

void PrintPaints(const veltar::record::LoadedRecording &recording)
{
    const double end = recording.AxisSeconds(recording.Size() - 1);
    const double middle = end / 2;
    const Timing whole = PaintMs(recording, 0, end);
    const Timing day = PaintMs(recording, middle, std::min(end, middle + 86400));
    const Timing minute = PaintMs(recording, middle, middle + 60);
    std::printf("paint 1600x900, wall (thread CPU): whole %.2f (%.2f) ms, a day %.2f (%.2f) ms, "
                "a minute %.2f (%.2f) ms (target <= 16 each)\n",
        whole.wall, whole.cpu, day.wall, day.cpu, minute.wall, minute.cpu);
    std::printf("of which the envelopes: whole %.2f ms, a day %.2f ms, a minute %.2f ms\n",
        DecimateMs(recording, 0, end), DecimateMs(recording, middle, std::min(end, middle + 86400)),
        DecimateMs(recording, middle, middle + 60));
    std::fflush(stdout);
}

std::filesystem::path GenerateInto(const Arguments &arguments)
{
    const std::filesystem::path path
        = arguments.folder / ("bench-review-" + std::to_string(::getpid()) + ".csv");
    const auto start = Clock::now();
    Generate(path, arguments.rows);
    std::printf("generated %lld rows, %.0f MB, in %.1f s: %s\n", arguments.rows,
        static_cast<double>(std::filesystem::file_size(path)) / 1e6,
        Ms(Clock::now() - start) / 1000, path.c_str());
    std::fflush(stdout);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fprintf(stderr,
            "usage: bench_review [--rows N] [--dir FOLDER] [--keep] [--file FILE] [--paint]\n");
        return 2;
    }
    const bool generated = arguments.file.empty();
    const std::filesystem::path path = generated ? GenerateInto(arguments) : arguments.file;
    if (!arguments.paintOnly) {
        CompareLoads(path);
        CompareReport(path);
    }

    auto read = veltar::record::ReadRecordingFile(path);
    if (!read) {
        std::fprintf(stderr, "%s\n", read.Message().c_str());
        return 1;
    }
    PrintRowBytes(*read);
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    PrintPaints(*read);
    PrintWidgetRepaints(*read);
    if (generated && !arguments.keep)
        std::filesystem::remove(path);
    return 0;
}
