// Time to paint the chart of 10^6 rows and of 172,800 rows (two days at one
// row a second) into a 1600 × 900 image, median of several runs; also the
// decimation alone. Given a folder, writes the images there for a look.
#include "bench_figures.h"
#include "chart.h"
#include "decimation.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using veltar::plot::ChartRows;
using veltar::plot::ChartView;
using veltar::record::TickRow;

constexpr int Runs = 15;
const QSize ImageSize(1600, 900);

// This thread's processor time in ms: on a busy machine the wall time counts
// other programs' turns too.
double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A recording at one row a second: a slow drift with noise of a few codes
// around 2.5 V and 1.2 V, the temperature creeping, and a link gap of a
// minute every few hours.
std::vector<TickRow> Recording(std::size_t count)
{
    std::vector<TickRow> rows(count);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        TickRow &row = rows[i];
        const double t = static_cast<double>(i);
        row.elapsed = t;
        noise = noise * 1664525U + 1013904223U;
        const double jitter = static_cast<double>(noise >> 28) * 3e-7;
        if (i % 10000 >= 9940) {
            row.status = veltar::record::RowStatus::NoLink;
            continue;
        }
        row.channel1.present = row.channel2.present = true;
        row.channel1.volts = 2.5 + 2e-5 * std::sin(t / 3000) + jitter;
        row.channel2.volts = 1.2 - 1e-4 * std::cos(t / 20000) - jitter;
        row.hasTemperature = true;
        row.temperature = std::round((24 + 2 * std::sin(t / 40000)) * 10) / 10;
    }
    return rows;
}

struct Figures
{
    double paintMs;
    double paintCpuMs;
    double decimateMs;
};

Figures Measure(const std::vector<TickRow> &data, const QString &saveTo)
{
    // As a ring buffer would hand them over: in two runs.
    const std::span<const TickRow> all(data);
    const ChartRows rows {all.first(data.size() / 3), all.subspan(data.size() / 3)};
    ChartView view;
    view.title = QStringLiteral("VELTAR-2T, начало 17.12.2026 09:26:53");
    QImage image(ImageSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paint;
    std::vector<double> paintCpu;
    std::vector<double> decimate;
    for (int run = 0; run < Runs; ++run) {
        const double cpuStart = ThreadCpuMs();
        const auto start = Clock::now();
        QPainter painter(&image);
        veltar::plot::PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(ImageSize)), rows, view);
        painter.end();
        paint.push_back(Ms(Clock::now() - start));
        paintCpu.push_back(ThreadCpuMs() - cpuStart);

        const auto decimateStart = Clock::now();
        const veltar::plot::ColumnGrid grid {0, data.back().elapsed, 1500};
        const auto envelopes = veltar::plot::Decimate(rows, grid);
        decimate.push_back(Ms(Clock::now() - decimateStart) + 0 * envelopes[0].low);
    }
    if (!saveTo.isEmpty())
        image.save(saveTo);
    return {Median(paint), Median(paintCpu), Median(decimate)};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    struct Case
    {
        std::size_t rows;
        double targetMs;
    };
    std::printf("Chart painting into a %d x %d image, median of %d runs\n", ImageSize.width(),
        ImageSize.height(), Runs);
    std::printf(
        "%10s %10s %10s %10s %12s\n", "rows", "paint ms", "cpu ms", "target ms", "decimate ms");
    for (const Case c : {Case {1000000, 50}, Case {172800, 16}}) {
        const std::vector<TickRow> rows = Recording(c.rows);
        const QString saveTo = folder.isEmpty()
            ? QString()
            : QDir(folder).filePath(QStringLiteral("chart-%1.png").arg(c.rows));
        const Figures figures = Measure(rows, saveTo);
        std::printf("%10zu %10.2f %10.2f %10.0f %12.2f\n", c.rows, figures.paintMs,
            figures.paintCpuMs, c.targetMs, figures.decimateMs);
    }
    return 0;
}
