// veltar-log publishing its rows and rotating its files, end to end: the
// program as a child process against the unit simulator on a
// pseudo-terminal, and a mosquitto broker each test starts on a free port of
// 127.0.0.1 with its own configuration.
#include "csv_fields.h"
#include "csv_format.h"
#include "mosquitto_broker.h"
#include "mqtt_subscriber.h"
#include "row_json.h"
#include "silent_listener.h"
#include "simulator_fixture.h"
#include "temporary_folder.h"
#include "text_lines.h"
#include "veltar_log_process.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using veltar::testing::MosquittoBroker;
using veltar::testing::MqttSubscriber;
using Args = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

struct Finished
{
    int status = -1; // exit status, or -1 when it did not exit normally
    // The error text WaitForVeltarLog collected for the child, printed after a failed assertion so
    // the program's own messages show.
    std::string err;
    // Runs from the Clock::now() taken in Start to the end of Wait, so it covers the whole run
    // including the stop and its waits for the broker.
    Clock::duration took {};
};

using veltar::testing::Lines;

// The rows of a CSV file (its lines after the header).
std::vector<std::string> Rows(const std::string &text)
{
    // The first line is the header; text with no lines gives no rows instead of failing.
    std::vector<std::string> lines = Lines(text);
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

// What the broker must have got for each row: its JSON made from the CSV's
// own line.
std::vector<std::string> JsonOf(const std::vector<std::string> &rows)
{
    // Formatting with the program's own header and field splitter makes the expected payloads
    // byte-equal to a correct publish, so tests compare whole strings and order.
    const veltar::publish::RowJson json(veltar::record::CsvHeader);
    std::vector<std::string> objects;
    for (const std::string &row : rows)
        objects.push_back(json.Format(veltar::record::CsvFields(row)));
    return objects;
}

using veltar::testing::FirstArrivals;

// The longest step between rows' elapsed_s, in seconds.
double LongestStep(const std::vector<std::string> &rows)
{
    double longest = 0;
    // Field 1 is elapsed_s. With fewer than two rows the loop does not run and the result is 0.
    // Example: 0.10, 0.15, 0.40 give steps 0.05 and 0.25, so 0.25.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double step = std::stod(veltar::record::CsvFields(rows[i])[1])
            - std::stod(veltar::record::CsvFields(rows[i - 1])[1]);
        longest = std::max(longest, step);
    }
    return longest;
}

// Polls `done` every 10 ms and returns true as soon as it holds. The condition is tested before
// the deadline, so with a zero limit it is still checked once. Returns false only when the limit
// passed with `done` still false.
bool Eventually(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class VeltarLogPublishing : public veltar::testing::SimulatorFixture
{
protected:
    // The port name given to veltar-log after --port by Start.
    std::string PortName() const override { return "COM204"; }

    void SetUp() override
    {
        // The base may skip the test. GTEST_SKIP only leaves the base's SetUp, so IsSkipped is
        // checked here before doing more.
        SimulatorFixture::SetUp();
        if (IsSkipped())
            return;
        // Without a mosquitto program none of the broker tests can run, so every test in this
        // fixture is skipped.
        if (veltar::testing::MosquittoProgram().empty())
            GTEST_SKIP() << "no mosquitto broker installed";
    }

    // Starts veltar-log in the work folder with `args` after the port; a
    // file size limit in bytes stands for a disk that fills.
    pid_t Start(Args args, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        // Port and --quiet go first, so a caller's arguments follow them. started_ is set here, so
        // Finished::took also counts the child's start.
        args.insert(args.begin(), {"--port", PortName(), "--quiet"});
        started_ = Clock::now();
        // The limit is passed to StartVeltarLog, so writes past that many bytes fail as they would
        // on a full disk.
        return veltar::testing::StartVeltarLog(folder.Path(), std::move(args), fileSizeLimit);
    }

    Finished Wait(pid_t child)
    {
        const veltar::testing::VeltarLogExit exit
            = veltar::testing::WaitForVeltarLog(child, folder.Path());
        return {exit.status, exit.err, Clock::now() - started_};
    }

    // Blocks until the child ends; tests that must act during the run use Start and Wait
    // separately.
    Finished Run(Args args) { return Wait(Start(std::move(args))); }

    static Args Mqtt(const MosquittoBroker &broker, const std::string &prefix)
    {
        // Topics are the prefix plus /rows, /status and /info. The 5 s keep-alive is what the kill
        // test's 7.5 s bound is derived from.
        return {"--mqtt", "mqtt://127.0.0.1:" + std::to_string(broker.Port()) + "/" + prefix,
            "--mqtt-keepalive", "5s"};
    }
    static Args Join(Args a, const Args &b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    std::string Csv() const { return TemporaryFolder::ReadBytes(folder / "run.csv"); }
    std::string Json() const { return TemporaryFolder::ReadBytes(folder / "run.json"); }

    // Each test gets its own work folder. Brokers keep their configuration in its broker
    // subfolder, and run.csv and run.json are read from it.
    TemporaryFolder folder;
    Clock::time_point started_;
};

TEST_F(VeltarLogPublishing, EveryRowArrivesInOrderEqualToTheCsvRow)
{
    MosquittoBroker broker(folder / "broker");
    ASSERT_TRUE(broker.Start());
    // Subscribing and waiting before the child starts means no early row or the first status can
    // be missed.
    MqttSubscriber subscriber(broker.Port(), "lab/e2e/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());

    const Finished run = Run(Join(
        {"--output", "run.csv", "--samples", "20", "--interval", "40ms"}, Mqtt(broker, "lab/e2e")));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = Rows(Csv());
    // 20 samples give exactly 20 rows after the header.
    ASSERT_EQ(rows.size(), 20U);
    // A clean stop waits for the broker's acknowledgement of every row.
    ASSERT_TRUE(subscriber.WaitUntil([&] { return subscriber.Count("lab/e2e/rows") == 20; }));
    // Order and content both count: the nth payload must be the JSON of the nth CSV row.
    EXPECT_EQ(subscriber.Payloads("lab/e2e/rows"), JsonOf(rows));
    // The status topic must end with offline and have begun with online.
    ASSERT_TRUE(
        subscriber.WaitUntil([&] { return subscriber.Last("lab/e2e/status") == "offline"; }));
    EXPECT_EQ(subscriber.Payloads("lab/e2e/status").front(), "online");
    EXPECT_NE(
        subscriber.Last("lab/e2e/info").find("\"identity\": \"VELTAR-2T V1.0\""), std::string::npos)
        << subscriber.Last("lab/e2e/info");

    const std::string json = Json();
    // The run.json sidecar must report the MQTT counts and the broker URL with its port and
    // prefix.
    for (const std::string &part : std::vector<std::string> {"\"mqtt\": {", "\"published\": 20",
             "\"acknowledged\": 20", "\"dropped\": 0",
             "\"url\": \"mqtt://127.0.0.1:" + std::to_string(broker.Port()) + "/lab/e2e\""}) {
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
}

TEST_F(VeltarLogPublishing, ABrokerRestartLosesNoRowAndLeavesTheTicksAlone)
{
    MosquittoBroker broker(folder / "broker");
    ASSERT_TRUE(broker.Start());
    MqttSubscriber subscriber(broker.Port(), "lab/restart/rows", "sub-e2e-restart", true);
    ASSERT_TRUE(subscriber.WaitSubscribed());

    const pid_t child
        = Start(Join({"--output", "run.csv", "--duration", "4500ms", "--interval", "50ms"},
            Mqtt(broker, "lab/restart")));
    // At least 10 rows must have reached the subscriber before the broker goes, so the outage
    // falls in the middle of a running publish.
    ASSERT_TRUE(Eventually([&] { return subscriber.Count("lab/restart/rows") >= 10; }, 5s));
    broker.Stop();
    // A 1.5 s outage, well above the 50 ms interval, so rows are produced while nothing can be
    // published.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(broker.Start());
    const Finished run = Wait(child);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("mqtt: the connection to the broker was lost"), std::string::npos)
        << run.err;

    const std::vector<std::string> rows = Rows(Csv());
    // 4500 ms at 50 ms is about 90 ticks; 80 leaves slack for start-up.
    EXPECT_GE(rows.size(), 80U);
    // A gap of 0.3 s or more in elapsed_s would show that the outage held up sampling.
    EXPECT_LT(LongestStep(rows), 0.3);
    ASSERT_TRUE(subscriber.WaitUntil(
        [&] {
            // The wait and the comparison both go through FirstArrivals, so the list counted is
            // the list compared with the CSV.
            return FirstArrivals(subscriber.Payloads("lab/restart/rows")).size() >= rows.size();
        },
        10s));
    EXPECT_EQ(FirstArrivals(subscriber.Payloads("lab/restart/rows")), JsonOf(rows));
    // Rows held during the outage must all have been sent after the restart.
    EXPECT_NE(Json().find("\"dropped\": 0"), std::string::npos) << Json();
}

TEST_F(VeltarLogPublishing, ABrokerThatNeverAnswersChangesNothingInTheCsv)
{
    veltar::testing::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    // 2 s at 50 ms is about 40 ticks; 36 below allows for start-up.
    const Finished run = Run({"--output", "run.csv", "--duration", "2s", "--interval", "50ms",
        "--mqtt", "mqtt://127.0.0.1:" + std::to_string(silent.Port()) + "/lab/silent"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = Rows(Csv());
    EXPECT_GE(rows.size(), 36U);
    EXPECT_LT(LongestStep(rows), 0.3);
    // The rows got their 5 s at the stop, and then were counted as dropped.
    EXPECT_LT(run.took, 12s);
    EXPECT_NE(Json().find("\"acknowledged\": 0"), std::string::npos) << Json();
    // Every row written counts as dropped, so the dropped count equals the CSV's row count.
    EXPECT_NE(Json().find("\"dropped\": " + std::to_string(rows.size())), std::string::npos)
        << Json();
    EXPECT_NE(run.err.find("did not reach the broker"), std::string::npos) << run.err;
}

TEST_F(VeltarLogPublishing, ThePasswordComesFromAFileOrTheEnvironmentAndAWrongOneIsExitOne)
{
    const auto passwords = folder / "passwords";
    // The broker accepts only user bench1 with that password. The files below end in a newline,
    // which the program must not take as part of the password.
    ASSERT_TRUE(veltar::testing::WriteBrokerPasswordFile(passwords, "bench1", "right horse"));
    MosquittoBroker broker(folder / "broker", veltar::testing::BrokerOptions::Passwords(passwords));
    ASSERT_TRUE(broker.Start());
    TemporaryFolder::WriteBytes(folder / "right.txt", "right horse\n");
    TemporaryFolder::WriteBytes(folder / "wrong.txt", "wrong horse\n");
    const Args login = Join(Mqtt(broker, "lab/login"), {"--mqtt-user", "bench1"});
    // --force lets each of the three runs write over the run.csv and run.json left by the one
    // before.
    const Args rows = {"--output", "run.csv", "--force", "--samples", "3", "--interval", "40ms"};

    const Finished right = Run(Join(Join(rows, login), {"--mqtt-password-file", "right.txt"}));
    ASSERT_EQ(right.status, 0) << right.err;
    EXPECT_NE(Json().find("\"acknowledged\": 3"), std::string::npos) << Json();

    ::setenv("VELTAR_MQTT_PASSWORD", "right horse", 1);
    // The child inherits the environment at start. The variable is removed right after, so the
    // wrong-password run gets only the file.
    const Finished environment = Run(Join(rows, login));
    ::unsetenv("VELTAR_MQTT_PASSWORD");
    ASSERT_EQ(environment.status, 0) << environment.err;
    EXPECT_NE(Json().find("\"acknowledged\": 3"), std::string::npos) << Json();

    // A 20 s duration that must end in under 10 s with status 1 shows the refused login stops the
    // run early.
    const Finished wrong
        = Run(Join(Join({"--output", "run.csv", "--force", "--duration", "20s"}, login),
            {"--mqtt-password-file", "wrong.txt"}));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_LT(wrong.took, 10s);
    const std::string expected
        = "veltar-log: --mqtt mqtt://127.0.0.1:" + std::to_string(broker.Port())
        + "/lab/login: the broker refused the login (Connection Refused: not authorised.)\n";
    EXPECT_NE(wrong.err.find(expected), std::string::npos) << wrong.err;
}

TEST_F(VeltarLogPublishing, AKilledRecorderShowsOfflineWithinTheKeepAlive)
{
    MosquittoBroker broker(folder / "broker");
    ASSERT_TRUE(broker.Start());
    MqttSubscriber subscriber(broker.Port(), "lab/kill/status");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const pid_t child
        = Start(Join({"--output", "run.csv", "--duration", "60s", "--interval", "50ms"},
            Mqtt(broker, "lab/kill")));
    ASSERT_TRUE(Eventually([&] { return subscriber.Last("lab/kill/status") == "online"; }, 5s));
    ::kill(child, SIGKILL);
    const auto killed = Clock::now();
    // Reaps the child; its exit status is not checked.
    Wait(child);
    ASSERT_TRUE(Eventually([&] { return subscriber.Last("lab/kill/status") == "offline"; }, 8s));
    // 1.5 times the keep-alive of 5 s at most.
    EXPECT_LT(Clock::now() - killed, 7500ms);
}

TEST_F(VeltarLogPublishing, AFullDiskStopsTheFileAndTheRowsGoOnToTheBroker)
{
    MosquittoBroker broker(folder / "broker");
    ASSERT_TRUE(broker.Start());
    MqttSubscriber subscriber(broker.Port(), "lab/full/rows");
    ASSERT_TRUE(subscriber.WaitSubscribed());
    const Finished run
        = Wait(Start(Join({"--output", "run.csv", "--samples", "40", "--interval", "40ms"},
                         Mqtt(broker, "lab/full")),
            1500));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write the rows to run.csv"), std::string::npos) << run.err;
    const std::string csv = Csv();
    // Cutting at the last newline drops a row cut off by the size limit. With no newline, npos + 1
    // is 0 and nothing is kept.
    const std::vector<std::string> whole = Rows(csv.substr(0, csv.rfind('\n') + 1));
    ASSERT_GE(whole.size(), 3U);
    // Some rows fit and not all did, so the failure came in the middle of the run.
    ASSERT_LT(whole.size(), 40U);
    // All 40 rows still reach the broker after the file stopped.
    ASSERT_TRUE(subscriber.WaitUntil([&] { return subscriber.Count("lab/full/rows") == 40; }));
    const std::vector<std::string> published = subscriber.Payloads("lab/full/rows");
    const std::vector<std::string> written = JsonOf(whole);
    // std::equal reads as many payloads as there are written rows; the wait above makes 40 of them
    // available. Only the part that reached the file must match.
    EXPECT_TRUE(std::equal(written.begin(), written.end(), published.begin()));
}

TEST_F(VeltarLogPublishing, RotationAtOneSecondKeepsEveryRowInWholeFiles)
{
    const Finished run = Run({"--output", "run.csv", "--rotate", "1s", "--keep", "3", "--duration",
        "4500ms", "--interval", "100ms"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> csvs;
    for (const std::string &name : folder.Names()) {
        if (name.starts_with("run-") && name.ends_with(".csv"))
            csvs.push_back(name);
    }
    // With rotation, no plain run.csv or run.json is left behind.
    EXPECT_FALSE(folder.Names().contains("run.csv"));
    EXPECT_FALSE(folder.Names().contains("run.json"));
    ASSERT_EQ(csvs.size(), 3U);
    std::vector<std::string> rows;
    for (const std::string &name : csvs) {
        SCOPED_TRACE(name);
        const std::string text = TemporaryFolder::ReadBytes(folder / name);
        EXPECT_EQ(Lines(text).front(), veltar::record::CsvHeader);
        const std::vector<std::string> own = Rows(text);
        EXPECT_FALSE(own.empty());
        rows.insert(rows.end(), own.begin(), own.end());
        const std::string sidecar
            = TemporaryFolder::ReadBytes(folder / (name.substr(0, name.size() - 4) + ".json"));
        EXPECT_NE(sidecar.find("\"csv_file\": \"" + name + "\""), std::string::npos) << sidecar;
        // The comma after the number keeps a count such as 1 from matching 10.
        EXPECT_NE(sidecar.find("\"rows\": " + std::to_string(own.size()) + ","), std::string::npos)
            << sidecar;
    }
    // The oldest files went; what is kept is continuous, once each row.
    EXPECT_GT(std::stod(veltar::record::CsvFields(rows.front())[1]), 0.5);
    EXPECT_LT(LongestStep(rows), 0.3);
    // Equal neighbours would mean a row was written into two files.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_NE(rows[i], rows[i - 1]);
}

} // namespace
