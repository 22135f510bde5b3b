// What one tick of the history window costs in its own process, apart from
// polling: the window told of a new row as the program tells it (the chart's
// title, then the row) and its repaint, as processor time of the window's
// thread, median and mean over many ticks. The cases:
// - a young run (the first readings after a start), with and without the
//   chart's own repaint, so the figures, histograms and plots show alone;
// - a run of half an hour, its spectra still young;
// - a run of a day, as after a window left open for a day;
// - a day of rows from before and a set of the unit's own started since
//   (its readings young, the count of kept rows steady), as the program
//   shows after its start with a day of rows kept;
// - a run of a day with the chart following all of it ("Всё").
// The budget: with the window open the program may cost 1.5 x what it costs
// with the window closed (about 0.4 % of a core, 2 ms a second), so one tick
// of the whole window has about 1 ms.
//
// Ticks run back to back find the window's code and data in the processor's
// caches; the program's find them cold, half a second and other programs
// later. "cold" evicts the caches before each tick, as that pause does.
//
//   bench_history_tick [ticks per case, default 600] [case number, default all] [cold]
#include "bench_figures.h"
#include "fake_operator_dialogs.h"
#include "history_chart.h"
#include "history_window.h"
#include "recent_readings.h"
#include "row_ring.h"
#include "window_bench.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace veltar;

// Reads and writes more memory than the processor caches hold, then lets
// other threads run: the next tick starts as a tick of the program does.
void EvictCaches()
{
    static std::vector<unsigned char> memory(64 << 20);
    for (std::size_t i = 0; i < memory.size(); i += 64)
        ++memory[i];
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A steady level with three codes of noise on each channel, the temperature.
class RowSource
{
public:
    // From now on the rows come under another configuration: a new set.
    void ChangeConfiguration() { config_.Gain1 = 1; }

    record::TickRow Next()
    {
        std::normal_distribution<double> noise(0, 3);
        record::TickRow row;
        row.config = config_;
        row.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(500 * count_));
        row.elapsed = 0.5 * static_cast<double>(count_++);
        const auto code1 = static_cast<std::int32_t>(0x400000 + noise(random_));
        const auto code2 = static_cast<std::int32_t>(0x200000 + noise(random_));
        row.channel1 = {true, false, code1, code1 * 2.98e-7};
        row.channel2 = {true, false, code2, code2 * 2.98e-7};
        row.hasTemperature = true;
        row.temperature = 24.25L + static_cast<long double>(noise(random_)) / 100;
        return row;
    }

private:
    std::mt19937 random_ {5};
    DeviceConfig config_;
    long long count_ = 0;
};

// The chart's title as the program gives it before each row: the unit and
// the time of the oldest row kept, which moves on with each row once the
// rows kept are full.
QString TitleOf(const RowRing &rows)
{
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        rows.Oldest().time.time_since_epoch());
    return QStringLiteral("VELTAR-2T, с ")
        + QDateTime::fromMSecsSinceEpoch(since.count())
              .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

struct Case
{
    const char *name;
    std::size_t before; // rows kept before the ticks measured
    bool chart; // the chart repaints too
    bool newSet = false; // the ticks measured start a set of their own
    int span = -1; // the index of the span followed in the window's list; -1: its default
};

void Measure(const Case &c, int ticks, bool cold)
{
    RowRing rows;
    RecentReadings readings;
    veltar::testing::FakeOperatorDialogs dialogs;
    RowSource source;
    const auto keep = [&] {
        record::TickRow row = source.Next();
        const bool restarted = readings.Add(row);
        rows.Append(std::move(row));
        return restarted;
    };
    for (std::size_t i = 0; i < c.before; ++i)
        keep();
    if (c.newSet)
        source.ChangeConfiguration();
    HistoryWindow window(rows, readings, dialogs);
    window.resize(1010, 760);
    window.show();
    window.Chart->setUpdatesEnabled(c.chart);
    if (c.span >= 0) {
        window.SpanList->setCurrentIndex(c.span);
        Q_EMIT window.SpanList->activated(c.span);
    }
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < ticks; ++i) {
        if (cold)
            EvictCaches();
        const double start = ThreadCpuMs();
        const bool restarted = keep();
        window.SetTitle(TitleOf(rows));
        window.RowAdded(restarted);
        QApplication::processEvents();
        times.push_back(ThreadCpuMs() - start);
    }
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    std::printf("  %-44s median %6.3f ms  mean %6.3f ms\n", c.name, Median(times), mean);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessNamed();
    const int ticks = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    QApplication app(argc, argv);
    const bool cold = argc > 3 && std::string(argv[3]) == "cold";
    std::printf("one tick of the history window at 1010 x 760 (a new row, its repaint), "
                "thread CPU over %d ticks%s (the whole window's budget about 1 ms):\n",
        ticks, cold ? ", caches evicted before each" : "");
    const Case cases[] = {
        {"young run, without the chart's repaint", 0, false},
        {"young run, the whole window", 0, true},
        {"half an hour of rows, without the chart's repaint", 3600, false},
        {"a day of rows, without the chart's repaint", RowRing::DefaultCapacity, false},
        {"a day of rows, the whole window", RowRing::DefaultCapacity, true},
        {"a day of rows, a new set, without the chart's repaint", RowRing::DefaultCapacity, false,
            true},
        {"a day of rows, the whole window following all", RowRing::DefaultCapacity, true, false, 3},
    };
    const int only = argc > 2 ? std::atoi(argv[2]) : -1;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        if (only < 0 || only == i)
            Measure(cases[i], ticks, cold);
    }
    return 0;
}
