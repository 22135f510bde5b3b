// veltar-report from end to end: veltar-log records the simulator (on a
// pseudo-terminal in this process), then veltar-report reads the file back.
#include "shell_command.h"
#include "simulator_fixture.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

using veltar::testing::RunCommand;
using Finished = veltar::testing::CommandRun;

// A failed parse yields a null document whose object() is empty, so bad output shows up as missing
// keys in the assertions rather than as a crash.
QJsonObject JsonOf(const std::string &text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

class VeltarReport : public veltar::testing::SimulatorFixture
{
protected:
    std::string PortName() const override { return "COM204"; }

    // Single quotes keep a path with spaces as one word in the shell command that RunCommand runs.
    std::string In(const std::string &name) const { return "'" + (folder / name).string() + "'"; }
    // Standard error goes to err.txt in the test folder, and each run replaces it, so Err() always
    // holds the messages of the latest Report call only.
    Finished Report(const std::string &arguments) const
    {
        return RunCommand(
            std::string(VELTAR_REPORT_PATH) + " " + arguments + " 2>" + In("err.txt"));
    }
    std::string Err() const { return TemporaryFolder::ReadBytes(folder / "err.txt"); }
    // Records from the simulator's port, named by the PortName override, and discards veltar-log's
    // messages; success means exit status 0 and nothing more.
    bool Record(const std::string &arguments)
    {
        const Finished log = RunCommand(std::string(VELTAR_LOG_PATH) + " --port " + PortName() + " "
            + arguments + " 2>/dev/null");
        return log.status == 0;
    }

    TemporaryFolder folder;
};

// Every number of the sidecar's noise equals the report's, exactly: the
// figures take the rows as the file holds them.
void ExpectSameNoise(const QJsonObject &sidecar, const QJsonObject &report)
{
    // The comparison needs at least two channels, both objects listing the same keys and each
    // value equal as a QJsonValue, so doubles must match to the last bit.
    const QJsonArray live = sidecar.value(QStringLiteral("channels")).toArray();
    const QJsonArray read = report.value(QStringLiteral("channels")).toArray();
    ASSERT_EQ(live.size(), read.size());
    ASSERT_GE(live.size(), 2);
    for (qsizetype i = 0; i < live.size(); ++i) {
        const QJsonObject a = live[i].toObject();
        const QJsonObject b = read[i].toObject();
        // keys() comes back sorted, so the order in which either side wrote its keys does not
        // matter here.
        EXPECT_EQ(a.keys(), b.keys());
        for (const QString &key : a.keys()) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(a.value(key), b.value(key));
        }
    }
    EXPECT_EQ(sidecar.value(QStringLiteral("temperature")).toObject(),
        report.value(QStringLiteral("temperature")).toObject());
}

TEST_F(VeltarReport, TheFiguresOfAFileAreTheLiveFigures)
{
    if (IsSkipped())
        return;
    simulator().BehaveAsConverter();
    // Besides run.csv, the recording leaves a run.json sidecar in the same folder, which is read
    // below as the live figures.
    ASSERT_TRUE(Record("--output " + In("run.csv") + " --samples 40 --interval 70ms"));
    const Finished report = Report(In("run.csv") + " --json");
    ASSERT_EQ(report.status, 0) << Err();
    const QJsonObject json = JsonOf(report.out);
    const QJsonObject sidecar = JsonOf(TemporaryFolder::ReadBytes(folder / "run.json"));
    // One row per requested sample: --samples 40 gives 40 rows.
    EXPECT_EQ(json.value(QStringLiteral("rows")).toInt(), 40);
    EXPECT_EQ(json.value(QStringLiteral("rows")), sidecar.value(QStringLiteral("rows")));
    EXPECT_EQ(json.value(QStringLiteral("sessions")).toInt(), 1);
    EXPECT_TRUE(json.value(QStringLiteral("notes")).toArray().isEmpty());
    ExpectSameNoise(sidecar.value(QStringLiteral("noise")).toObject(),
        json.value(QStringLiteral("noise")).toObject());
}

TEST_F(VeltarReport, AllanAndDensityTablesNeverReplaceAFileUnasked)
{
    if (IsSkipped())
        return;
    simulator().BehaveAsConverter();
    ASSERT_TRUE(Record("--output " + In("run.csv") + " --samples 90 --interval 40ms"));
    const std::string tables = " --allan " + In("a.csv") + " --psd " + In("p.csv");
    ASSERT_EQ(Report(In("run.csv") + tables).status, 0) << Err();
    const std::string allan = TemporaryFolder::ReadBytes(folder / "a.csv");
    const std::string density = TemporaryFolder::ReadBytes(folder / "p.csv");
    EXPECT_TRUE(allan.starts_with("channel,set,tau_s,adev_uV,terms\n1,1,")) << allan;
    EXPECT_TRUE(density.starts_with("channel,set,frequency_Hz,nsd_nV_per_rtHz\n1,1,")) << density;
    EXPECT_NE(allan.find("\n2,1,"), std::string::npos) << allan;

    // An existing table is refused before the reading, and left as it was.
    std::ofstream(folder / "a.csv") << "mine\n";
    // Status 1 stands for a refused or unreadable file and 2 for a bad command line, as the runs
    // below show: a missing input gives 1, an unknown option or a clashing output gives 2.
    EXPECT_EQ(Report(In("run.csv") + tables).status, 1);
    EXPECT_NE(Err().find("a.csv: the file exists; --force replaces it"), std::string::npos)
        << Err();
    EXPECT_EQ(TemporaryFolder::ReadBytes(folder / "a.csv"), "mine\n");
    EXPECT_EQ(Report(In("run.csv") + tables + " --force").status, 0) << Err();
    EXPECT_EQ(TemporaryFolder::ReadBytes(folder / "a.csv"), allan);
    // Never the recording itself, nor one table over the other.
    EXPECT_EQ(Report(In("run.csv") + " --force --psd " + In("run.csv")).status, 2);
    EXPECT_NE(Err().find("the recording itself"), std::string::npos) << Err();
    EXPECT_EQ(
        Report(In("run.csv") + " --allan " + In("a.csv") + " --psd " + In("a.csv")).status, 2);
}

TEST_F(VeltarReport, ASpanAStatsTextAChartAndTheExitStatuses)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(Record("--output " + In("run.csv") + " --samples 10 --interval 60ms"));
    // A span from the first row to the fifth, ends included.
    const std::string csv = TemporaryFolder::ReadBytes(folder / "run.csv");
    std::size_t at = 0;
    for (int line = 0; line < 5; ++line)
        at = csv.find('\n', at) + 1;
    const std::string fifth = csv.substr(at, csv.find('\n', at) - at);
    // The elapsed value is taken from character 25 of the row up to the next comma; bad.csv below
    // puts its "x" at the same offset.
    const std::string elapsed = fifth.substr(25, fifth.find(',', 25) - 25);
    // --to with the fifth row's own elapsed time keeps rows one to five, ends included, hence 5
    // rows.
    Finished span = Report(In("run.csv") + " --to " + elapsed + " --json --plot " + In("run.svg"));
    ASSERT_EQ(span.status, 0) << Err();
    EXPECT_EQ(JsonOf(span.out).value(QStringLiteral("rows")).toInt(), 5);
    EXPECT_NE(TemporaryFolder::ReadBytes(folder / "run.svg").find("<svg"), std::string::npos);
    const Finished stats = Report(In("run.csv"));
    EXPECT_EQ(stats.status, 0);
    EXPECT_NE(stats.out.find("эффективное разрешение"), std::string::npos) << stats.out;

    // The rows before the fifth are written as they are, then the fifth with "x" in place of its
    // elapsed value; csv.substr(at) then starts again at the untouched fifth row, so that row
    // follows the broken one.
    std::ofstream(folder / "bad.csv") << csv.substr(0, at) << fifth.substr(0, 25) << "x"
                                      << fifth.substr(25 + elapsed.size()) << "\n"
                                      << csv.substr(at);
    const Finished bad = Report(In("bad.csv") + " --stats");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(Err().find("bad.csv: line 6, elapsed_s: \"x\" is not"), std::string::npos) << Err();
    EXPECT_EQ(Report(In("none.csv")).status, 1);
    EXPECT_EQ(Report(In("run.csv") + " --from yesterday").status, 2);
    EXPECT_NE(Err().find("--from yesterday: \"yesterday\" is neither"), std::string::npos) << Err();
    EXPECT_EQ(Report(In("run.csv") + " --bogus").status, 2);
    EXPECT_NE(Err().find("unknown option --bogus"), std::string::npos) << Err();
    EXPECT_EQ(Report(In("run.csv") + " --plot " + In("run.txt")).status, 2);
    EXPECT_NE(Err().find("the chart is a .svg or a .png file"), std::string::npos) << Err();
    // No arguments at all is a usage error, status 2.
    EXPECT_EQ(Report("").status, 2);
    // --help lists every option from the table.
    const Finished help = Report("--help");
    // --help succeeds with status 0, while the usage errors above give 2.
    EXPECT_EQ(help.status, 0);
    for (const char *option :
        {"--from T", "--to T", "--stats", "--json", "--plot FILE.svg|FILE.png", "--allan FILE.csv",
            "--psd FILE.csv", "--force", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace
