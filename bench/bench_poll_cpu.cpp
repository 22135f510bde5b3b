// The processor time that polling costs, side by side in one run: the main
// window polling the paced simulator (a child process each), without and with
// the thermometer, each beside a bare window: the same main window whose
// timer, at the same period, sets the same cells and the status line with
// texts of the same length that change every tick, without the link. Only
// the link's cost then differs between the two. Each window is a child
// process of its own and measures its own CPU time over the same stretch of
// time, so the load of the machine falls on all of them alike. Runs the real
// window classes on the offscreen platform (or the display given in
// QT_QPA_PLATFORM).
//
//   bench_poll_cpu [seconds, default 60]
#include "bench_support.h"
#include "link_texts.h"
#include "measurement.h"
#include "side_by_side.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "temporary_folder.h"
#include "veltar_main.h"
#include "window_bench.h"
#include "wsp32_frame_library.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace veltar;

constexpr double WarmUpSeconds = 3;

struct Window
{
    enum class Kind { Bare, Sleeping, Polling };
    const char *name;
    Kind kind;
    int port; // COM port of its simulator
    bool useThermometer;
};

// What a bare window's timer does each tick: what a poll tick shows, without
// the link. The cells the poll fills get texts made as the poll makes them,
// from codes that change from tick to tick as the converter's noise makes
// them, so each is repainted as often and with as many characters; the
// status line gets the unit's identity, as after every good poll.
//
// A sleeping bare window first sleeps through each exchange's wire time, as
// a link must wait for each reply, then sets the cells, as the link does
// once its last exchange is over: one wake-up per exchange and no port, the
// floor of any link.
class BareTicks
{
public:
    BareTicks(TForm1 &form, bool thermometer, bool sleeping)
        : form_(form)
        , thermometer_(thermometer)
        , sleeping_(sleeping)
    { }

    void Tick()
    {
        ++count_;
        if (thermometer_)
            WireTime(std::chrono::microseconds(8900));
        WireTime(std::chrono::microseconds(8300));
        WireTime(std::chrono::microseconds(8300));
        form_.SetStatus(std::string(ProductIdentity));
        if (thermometer_) {
            form_.SetCell(Cell::Temp,
                TemperatureText(TemperatureFromReply(static_cast<std::uint8_t>(40 + count_ % 3), 0,
                                    static_cast<std::uint8_t>(count_ % 16), 16),
                    "."));
        }
        Channel(Cell::ADC1, Cell::Code1, 0x3F0000);
        Channel(Cell::ADC2, Cell::Code2, 0xEA0000);
    }

private:
    void WireTime(std::chrono::microseconds exchange) const
    {
        if (sleeping_)
            std::this_thread::sleep_for(exchange);
    }

    void Channel(Cell volts, Cell code, std::int32_t middle)
    {
        const auto noise = static_cast<std::int32_t>((count_ * 2654435761U) % 512);
        const ChannelTexts texts = ChannelReadingTexts(middle + noise, 0, 0, ".");
        form_.SetCell(volts, texts.volts);
        if (texts.code)
            form_.SetCell(code, *texts.code);
    }

    TForm1 &form_;
    bool thermometer_;
    bool sleeping_;
    std::uint32_t count_ = 0;
};

// Times this process has gone to sleep and woken again so far.
long WakeUps()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// The child: one main window; prints its CPU as % of one core after a
// warm-up, and the texts its cells and status line ended with.
int RunWindow(const Window &window, double seconds)
{
    int argc = 1;
    char name[] = "bench_poll_cpu";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TemporaryFolder folder;
    const SettingsLocation location = WindowSettings(folder, window.port, window.useThermometer);
    Wsp32FrameLibrary library;
    TForm1 form(library, location, ".");
    BareTicks bare(form, window.useThermometer, window.kind == Window::Kind::Sleeping);
    if (window.kind != Window::Kind::Polling) {
        QObject::disconnect(form.Timer, &QTimer::timeout, &form, nullptr);
        QObject::connect(form.Timer, &QTimer::timeout, &form, [&bare] { bare.Tick(); });
    }
    form.show();
    RunEventLoopFor(WarmUpSeconds);
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    const long wakeUpsStart = WakeUps();
    RunEventLoopFor(seconds);
    const double wall
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%.4f %d ms, %.1f wake-ups a second, window %s; cells %s | %s %s | %s %s; "
                "status line %s\n",
        100.0 * (ProcessCpuSeconds() - cpuStart) / wall, form.Timer->interval(),
        static_cast<double>(WakeUps() - wakeUpsStart) / wall,
        form.isVisible() ? "on screen" : "closed", form.Temp->text().toStdString().c_str(),
        form.ADC1->text().toStdString().c_str(), form.Code1->text().toStdString().c_str(),
        form.ADC2->text().toStdString().c_str(), form.Code2->text().toStdString().c_str(),
        form.StatusText().toStdString().c_str());
    std::fflush(stdout);
    library.CloseCOM();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessNamed();
    const double seconds = argc > 1 ? std::max(5.0, std::atof(argv[1])) : 60.0;
    veltar::testing::TempConfigHome home;
    SimulatorProcess simulator1("COM223", home.PortDirectory() / "COM223");
    SimulatorProcess simulator2("COM224", home.PortDirectory() / "COM224");
    if (!simulator1.Started() || !simulator2.Started()) {
        std::fprintf(stderr, "cannot start veltar-sim (%s)\n", VELTAR_SIM_PATH);
        return 1;
    }
    // Each polling window follows its bare window and the sleeping one.
    const Window windows[] = {
        {"bare: sets the 4 cells of channels 1, 2", Window::Kind::Bare, 0, false},
        {"bare, sleeping through 2 exchanges", Window::Kind::Sleeping, 0, false},
        {"polling channels 1 and 2", Window::Kind::Polling, 223, false},
        {"bare: sets those and the temperature", Window::Kind::Bare, 0, true},
        {"bare, sleeping through 3 exchanges", Window::Kind::Sleeping, 0, true},
        {"polling with the thermometer", Window::Kind::Polling, 224, true},
    };
    std::vector<SideBySideChild> children;
    for (const Window &window : windows)
        children.push_back(StartChild([&window, seconds] { return RunWindow(window, seconds); }));
    std::printf("veltar-sim child processes, 19200-baud pacing; %.0f s side by side after "
                "%.0f s warm-up;\nCPU of each window's process, %% of one core. A bare window "
                "is the main window whose\ntimer sets the cells its polling window sets, with "
                "texts of the same length that\nchange every tick, and the status line, without "
                "the link. A sleeping bare window\nalso sleeps through each exchange's wire time "
                "before it sets the cells: one\nwake-up an exchange and no port, the floor "
                "of any link that waits for each reply.\n",
        seconds, WarmUpSeconds);
    double bare = 0;
    double sleeping = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string output = FinishChild(children[i]);
        const double cpu = std::atof(output.c_str());
        if (windows[i].kind == Window::Kind::Bare)
            bare = cpu;
        if (windows[i].kind == Window::Kind::Sleeping)
            sleeping = cpu;
        const std::size_t space = output.find(' ');
        const std::string texts
            = space == std::string::npos ? "" : output.substr(space + 1, output.size() - space - 2);
        std::printf("%-40s CPU %6.3f %%  %5.2f x its bare window", windows[i].name, cpu,
            bare > 0 ? cpu / bare : 0.0);
        if (windows[i].kind == Window::Kind::Polling)
            std::printf(", %5.2f x the sleeping one", sleeping > 0 ? cpu / sleeping : 0.0);
        std::printf("\n    timer %s\n", texts.c_str());
    }
    std::printf("target: each polling window <= 1.3 x its bare window\n");
    return 0;
}
