// The processor time that polling costs, side by side in one run: the main
// window polling the paced simulator (a child process each), without and with
// the thermometer, beside a bare window, the same main window whose timer
// runs at the same period and does nothing. Each window is a child process
// of its own and measures its own CPU time over the same stretch of time, so
// the load of the machine falls on all of them alike. Runs the real window
// classes on the offscreen platform (or the display given in
// QT_QPA_PLATFORM). A fourth window polls a unit that answers at once, in
// memory: the window's own share of the work.
//
//   bench_poll_cpu [seconds, default 60]
#include "side_by_side.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "temporary_folder.h"
#include "veltar_main.h"
#include "wsp32_frame_library.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace veltar;

constexpr double WarmUpSeconds = 3;

struct Window
{
    enum class Kind { Bare, Instant, Polling };
    const char *name;
    Kind kind;
    int port; // COM port of its simulator
    bool useThermometer;
};

// A unit that answers every request at once, in memory, with readings that
// change from tick to tick as the converter's noise makes them: what is left
// is the window's own work (conversion, texts, painting), without the line.
class InstantUnit final : public FrameLibrary
{
public:
    bool AccessCOM(const char *) override { return true; }
    bool OpenCOM(const char *, int) override { return true; }
    void CloseCOM() override { }
    void PurgeCOM() override { }
    bool TxFrame(std::uint8_t, std::uint8_t cmd, std::uint8_t, const std::uint8_t *) override
    {
        command_ = cmd;
        return true;
    }
    bool RxFrame(
        int, std::uint8_t &h1, std::uint8_t &h2, std::uint8_t &h3, std::uint8_t *data) override
    {
        static constexpr std::uint8_t identity[] = "VELTAR-2T V1.0";
        h1 = 0;
        h2 = command_;
        h3 = 0;
        if (command_ == 3) {
            std::copy(identity, identity + 14, data);
            return true;
        }
        const std::uint32_t code = 0x400000 + (++count_ * 2654435761U) % 512;
        const std::uint8_t reading[] = {0, static_cast<std::uint8_t>(code),
            static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code >> 16), 16};
        std::copy(std::begin(reading), std::end(reading), data);
        data[1] = command_ == 8 ? static_cast<std::uint8_t>(40 + count_ % 3) : data[1];
        data[2] = command_ == 8 ? 0 : data[2];
        return true;
    }

private:
    std::uint8_t command_ = 0;
    std::uint32_t count_ = 0;
};

void RunEventLoopFor(double seconds)
{
    QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, &QCoreApplication::quit);
    QApplication::exec();
}

// The child: one main window; prints its CPU as % of one core after a
// warm-up, and the status line it ended with.
int RunWindow(const Window &window, double seconds)
{
    int argc = 1;
    char name[] = "bench_poll_cpu";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TemporaryFolder folder;
    TemporaryFolder::WriteBytes(folder / "veltar.ini",
        "[General]\r\nCOM port=" + std::to_string(window.port)
            + "\r\nUseT=" + (window.useThermometer ? "1" : "0") + "\r\n");
    const SettingsLocation location {folder / "veltar.ini", folder / "veltar.ini"};
    Wsp32FrameLibrary wire;
    InstantUnit instant;
    FrameLibrary &library
        = window.kind == Window::Kind::Instant ? static_cast<FrameLibrary &>(instant) : wire;
    TForm1 form(library, location, ".");
    if (window.kind == Window::Kind::Bare) {
        QObject::disconnect(form.Timer, &QTimer::timeout, &form, nullptr);
        QObject::connect(form.Timer, &QTimer::timeout, &form, [] {});
    }
    form.show();
    RunEventLoopFor(WarmUpSeconds);
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    RunEventLoopFor(seconds);
    const double wall
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%.4f %s\n", 100.0 * (ProcessCpuSeconds() - cpuStart) / wall,
        form.StatusText().toStdString().c_str());
    std::fflush(stdout);
    library.CloseCOM();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const double seconds = argc > 1 ? std::max(5.0, std::atof(argv[1])) : 60.0;
    veltar::testing::TempConfigHome home;
    SimulatorProcess simulator1("COM223", home.PortDirectory() / "COM223");
    SimulatorProcess simulator2("COM224", home.PortDirectory() / "COM224");
    if (!simulator1.Started() || !simulator2.Started()) {
        std::fprintf(stderr, "cannot start veltar-sim (%s)\n", VELTAR_SIM_PATH);
        return 1;
    }
    const Window windows[] = {
        {"bare window, timer doing nothing", Window::Kind::Bare, 0, false},
        {"a unit answering at once, in memory", Window::Kind::Instant, 1, true},
        {"polling channels 1 and 2", Window::Kind::Polling, 223, false},
        {"polling with the thermometer", Window::Kind::Polling, 224, true},
    };
    std::vector<SideBySideChild> children;
    for (const Window &window : windows)
        children.push_back(StartChild([&window, seconds] { return RunWindow(window, seconds); }));
    std::printf("veltar-sim child processes, 19200-baud pacing; %.0f s side by side after "
                "%.0f s warm-up; CPU of each window's process, %% of one core\n",
        seconds, WarmUpSeconds);
    double bare = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string output = FinishChild(children[i]);
        const double cpu = std::atof(output.c_str());
        if (i == 0)
            bare = cpu;
        const std::size_t space = output.find(' ');
        const std::string statusLine
            = space == std::string::npos ? "" : output.substr(space + 1, output.size() - space - 2);
        std::printf("%-34s CPU %6.3f %%  %5.2f x bare  (status line: %s)\n", windows[i].name, cpu,
            bare > 0 ? cpu / bare : 0.0, statusLine.c_str());
    }
    return 0;
}
