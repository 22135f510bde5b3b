// veltar-log publishing its rows to a local mosquitto broker, against
// veltar-sim at 19200-baud pacing, thermometer on, 70 ms (15 Hz):
//
//   bench_publish [--seconds N]     N seconds per run (default 60)
//
// Three runs: without publishing (the baseline), with publishing, and with
// the broker stopped for the middle third of the run. Prints the rate kept
// (rows per second as a ratio to the asked rate), the recorder's CPU as % of
// one core (the publisher's extra CPU is the difference to the baseline),
// the time from each row to its arrival at a subscriber, and the rows lost.
//
// Two latencies: from the tick's start (the row's time_utc, to the
// millisecond; this includes the tick's own exchanges on the wire, about
// 30 ms at 19200 baud) and from the row's line reaching the CSV file (seen
// through inotify), which is the publishing path alone. Both programs and
// the broker run as child processes; the subscriber runs in this process.
#include "bench_figures.h"
#include "bench_support.h"
#include "csv_fields.h"
#include "mosquitto_broker.h"
#include "mqtt_subscriber.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "temporary_folder.h"

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using veltar::testing::MosquittoBroker;
using veltar::testing::MqttSubscriber;
constexpr const char *Port = "COM225"; // far above any /dev/ttyS device
constexpr int IntervalMs = 70;

// When each complete line of a growing file appeared, as inotify tells.
class LineWatch
{
public:
    explicit LineWatch(std::filesystem::path file)
        : file_(std::move(file))
        , inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        std::ofstream(file_, std::ios::app).flush();
        inotify_add_watch(inotify_, file_.c_str(), IN_MODIFY);
        thread_ = std::thread([this] { Run(); });
    }
    ~LineWatch()
    {
        stop_ = true;
        thread_.join();
        close(inotify_);
    }
    std::vector<Clock::time_point> Times()
    {
        const std::lock_guard lock(mutex_);
        return times_;
    }

private:
    void Run()
    {
        std::ifstream in;
        std::string pending;
        while (!stop_) {
            char events[4096];
            if (read(inotify_, events, sizeof events) <= 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (!in.is_open())
                in.open(file_);
            in.clear();
            std::string chunk(65536, '\0');
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            pending.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
            const std::lock_guard lock(mutex_);
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                pending.erase(0, end + 1);
                times_.push_back(now);
            }
        }
    }

    std::filesystem::path file_;
    int inotify_;
    std::atomic<bool> stop_ {false};
    std::mutex mutex_;
    std::vector<Clock::time_point> times_; // the header's first
    std::thread thread_;
};

struct Run
{
    std::size_t rows = 0;
    double rateRatio = 0;
    double cpuPercent = 0;
    std::vector<double> tickToArrivalMs;
    std::vector<double> rowToArrivalMs;
    std::size_t arrived = 0; // distinct rows that reached the subscriber
    bool inOrder = true;
};

std::vector<std::string> ReadRows(const std::filesystem::path &csv)
{
    std::ifstream in(csv);
    std::vector<std::string> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        rows.push_back(line);
    return rows;
}

double RateRatio(const std::vector<std::string> &rows)
{
    if (rows.size() < 2)
        return 0;
    const double first = std::stod(veltar::record::CsvFields(rows.front())[1]);
    const double last = std::stod(veltar::record::CsvFields(rows.back())[1]);
    return static_cast<double>(rows.size() - 1) / (last - first) * IntervalMs / 1000.0;
}

// The milliseconds of a time_utc text from the epoch.
double UtcMs(const std::string &text)
{
    std::tm tm {};
    int millis = 0;
    std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
        &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &millis);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<double>(timegm(&tm)) * 1000.0 + millis;
}

// The subscriber's arrivals matched to the CSV's rows by their JSON's time.
void Match(Run &run, const std::vector<std::string> &rows,
    const std::vector<veltar::testing::MqttMessage> &messages,
    const std::vector<Clock::time_point> &lineTimes)
{
    // Steady and wall clocks, tied at one instant.
    const Clock::time_point steadyNow = Clock::now();
    const double wallNowMs = std::chrono::duration<double, std::milli>(
        std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    std::set<std::string> seen;
    std::size_t next = 0;
    for (const auto &message : messages) {
        const std::size_t at = message.payload.find("\"time_utc\":\"");
        if (at == std::string::npos)
            continue;
        const std::string time = message.payload.substr(at + 12, 24);
        if (!seen.insert(time).second)
            continue;
        while (next < rows.size() && rows[next].compare(0, 24, time) != 0) {
            run.inOrder = false;
            ++next;
        }
        if (next == rows.size())
            break;
        ++run.arrived;
        const double arrivedWallMs = wallNowMs - Ms(steadyNow - message.arrived);
        run.tickToArrivalMs.push_back(arrivedWallMs - UtcMs(time));
        if (next + 1 < lineTimes.size())
            run.rowToArrivalMs.push_back(Ms(message.arrived - lineTimes[next + 1]));
        ++next;
    }
}

Run Record(const std::filesystem::path &folder, const std::string &name, int seconds,
    MosquittoBroker *broker, bool outage)
{
    const auto csv = folder / (name + ".csv");
    std::vector<std::string> arguments {VELTAR_LOG_PATH, "--port", Port, "--output", csv.string(),
        "--force", "--interval", std::to_string(IntervalMs) + "ms", "--duration",
        std::to_string(seconds) + "s", "--quiet"};
    // Made before the recorder starts, so that its watch sees every line.
    std::unique_ptr<MqttSubscriber> subscriber;
    if (broker) {
        const std::string prefix = "bench/" + name;
        arguments.insert(arguments.end(),
            {"--mqtt", "mqtt://127.0.0.1:" + std::to_string(broker->Port()) + "/" + prefix,
                "--mqtt-keepalive", "5s"});
        subscriber = std::make_unique<MqttSubscriber>(
            broker->Port(), prefix + "/rows", "bench-" + name, true);
        subscriber->WaitSubscribed();
    }
    LineWatch lines(csv);
    const auto start = Clock::now();
    const pid_t recorder = Spawn(arguments, {});
    if (outage && broker) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds / 3));
        broker->Stop();
        std::this_thread::sleep_for(std::chrono::seconds(seconds / 3));
        broker->Start();
    }
    int status = 0;
    rusage usage {};
    wait4(recorder, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "veltar-log ended with status %d\n", status);

    Run run;
    const std::vector<std::string> rows = ReadRows(csv);
    run.rows = rows.size();
    run.rateRatio = RateRatio(rows);
    run.cpuPercent = 100 * cpu / wall;
    if (subscriber) {
        // The rows a restart held back reach the subscriber when it is back.
        const auto until = Clock::now() + std::chrono::seconds(15);
        const std::string topic = "bench/" + name + "/rows";
        while (Clock::now() < until && subscriber->Count(topic) < rows.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Match(run, rows, subscriber->Messages(), lines.Times());
    }
    return run;
}

void Print(const char *what, const Run &run, bool latency, bool subscribed)
{
    std::printf("%-24s %6zu %10.4f %8.2f", what, run.rows, run.rateRatio, run.cpuPercent);
    if (latency)
        std::printf(" %10.2f %8.2f %10.2f %8.2f", Percentile(run.tickToArrivalMs, 0.5),
            Percentile(run.tickToArrivalMs, 0.99), Percentile(run.rowToArrivalMs, 0.5),
            Percentile(run.rowToArrivalMs, 0.99));
    else
        std::printf(" %10s %8s %10s %8s", "-", "-", "-", "-");
    if (subscribed)
        std::printf(" %8lld%s\n",
            static_cast<long long>(run.rows) - static_cast<long long>(run.arrived),
            run.inOrder ? "" : " (out of order)");
    else
        std::printf(" %8s\n", "-");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    int seconds = 60;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--seconds")
            seconds = std::max(6, std::atoi(argv[i + 1]));
    }
    veltar::testing::TempConfigHome configHome;
    TemporaryFolder folder;
    const SimulatorProcess simulator(Port, configHome.PortDirectory() / Port);
    if (!simulator.Started()) {
        std::fprintf(stderr, "cannot start veltar-sim (%s)\n", VELTAR_SIM_PATH);
        return 1;
    }
    MosquittoBroker broker(folder / "broker");
    if (!broker.Start()) {
        std::fprintf(stderr, "bench_publish: no mosquitto broker could be started\n");
        return 1;
    }

    std::printf("veltar-log at %d ms against veltar-sim (19200-baud pacing), thermometer on, "
                "%d s per run, broker on 127.0.0.1\n",
        IntervalMs, seconds);
    std::printf("%-24s %6s %10s %8s %10s %8s %10s %8s %8s\n", "run", "rows", "rate", "CPU %",
        "tick p50", "p99", "row p50", "p99", "lost");
    const Run baseline = Record(folder.Path(), "plain", seconds, nullptr, false);
    Print("without publishing", baseline, false, false);
    const Run publishing = Record(folder.Path(), "publishing", seconds, &broker, false);
    Print("publishing", publishing, true, true);
    const Run outage = Record(folder.Path(), "outage", seconds, &broker, true);
    Print("broker away a third", outage, false, true);
    std::printf("publisher's extra CPU: %.2f %% of one core\n",
        publishing.cpuPercent - baseline.cpuPercent);
    std::printf("latencies in ms: tick = from the tick's start (time_utc, to the ms; includes the "
                "tick's exchanges), row = from the row's line in the CSV to the subscriber\n");
    std::printf("targets: rate >= 0.99 in every run; extra CPU <= 1 %%; row p50 <= 5 ms; "
                "no row lost with the broker away\n");
    return 0;
}
