// veltar-log's command line: durations, the configuration built from the
// settings file and the options, and one clear line for every bad option.
#include "recorder_options.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltar::recorder {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

TEST(RecorderDuration, UnitsAndFractionsReadExactly)
{
    EXPECT_EQ(ParseDuration("500ms"), Duration(500ms));
    EXPECT_EQ(ParseDuration("0.1s"), Duration(100ms));
    EXPECT_EQ(ParseDuration("2min"), Duration(120s));
    EXPECT_EQ(ParseDuration("1.5h"), Duration(5400s));
    EXPECT_EQ(ParseDuration("26ms"), Duration(26ms));
    EXPECT_EQ(ParseDuration("0.5ms"), Duration(500us));
    for (const char *bad : {"", "500", "ms", "0s", "-1s", "1.2.3s", "1 s", "1sec", "5m", ".s",
             "1e3ms", "100001h", "99999999999999999999s"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDuration(bad));
    }
    EXPECT_EQ(DurationText(26ms), "26ms");
    EXPECT_EQ(DurationText(2min), "2min");
    EXPECT_EQ(ClockText(3723s), "1:02:03");
    EXPECT_EQ(ClockText(7s), "0:07");
}

TEST(RecorderOptions, DefaultsAreTheWindowsOwn)
{
    const Result<RecorderOptions> result = ParseRecorderOptions({"--port", "COM1"});
    ASSERT_TRUE(result) << result.Message();
    const RecorderOptions &options = *result;
    EXPECT_EQ(options.interval, Duration(500ms));
    EXPECT_TRUE(options.thermometer);
    EXPECT_EQ(options.config.Mode, 0);
    EXPECT_EQ(options.config.Gain1, 0);
    EXPECT_EQ(options.config.Gain2, 0);
    EXPECT_FALSE(options.output);
    EXPECT_TRUE(RateWarning(options).empty());
}

TEST(RecorderOptions, EveryConfigurationOptionSetsItsBits)
{
    const Result<RecorderOptions> result = ParseRecorderOptions(
        {"--port=COM3", "--rate", "7.5", "--gain1", "8", "--gain2=128", "--test2", "on",
            "--polarity", "unipolar", "--range", "1.25", "--buffer", "on", "--fmod", "256"});
    ASSERT_TRUE(result) << result.Message();
    const RecorderOptions &options = *result;
    EXPECT_EQ(options.port, "COM3");
    EXPECT_EQ(options.config.Mode, 0x75);
    EXPECT_EQ(options.config.Gain1, 0x03);
    EXPECT_EQ(options.config.Gain2, 0x0F);
}

TEST(RecorderOptions, OptionsOverTheSettingsFile)
{
    TemporaryFolder folder;
    const auto ini = folder / "veltar.ini";
    TemporaryFolder::WriteBytes(
        ini, "[General]\nUseT=0\n[Global]\nMode=$1366\nGain1=0x0D\nGain2=  7\n");
    // Mode's low byte 0x66: 3.75 Hz, ±1.25 V, clock 256, unipolar.
    const Result<RecorderOptions> result = ParseRecorderOptions(
        {"--port", "COM1", "--settings", ini.string(), "--gain1", "2", "--rate", "15"});
    ASSERT_TRUE(result) << result.Message();
    const RecorderOptions &options = *result;
    EXPECT_EQ(options.config.Mode, 0x64);
    EXPECT_EQ(options.config.Gain1, 0x09) << "gain index replaced, test bit kept";
    EXPECT_EQ(options.config.Gain2, 0x07);
    EXPECT_FALSE(options.thermometer);

    const Result<RecorderOptions> second
        = ParseRecorderOptions({"--port", "COM1", "--settings", ini.string(), "--thermometer", "on",
            "--test1", "off", "--polarity", "bipolar", "--range", "2.5", "--fmod", "128"});
    ASSERT_TRUE(second) << second.Message();
    const RecorderOptions &again = *second;
    EXPECT_EQ(again.config.Mode, 0x02);
    EXPECT_EQ(again.config.Gain1, 0x05);
    EXPECT_TRUE(again.thermometer);
}

TEST(RecorderOptions, AnIntervalShorterThanTheConversionPeriodWarns)
{
    const Result<RecorderOptions> result
        = ParseRecorderOptions({"--port", "COM1", "--interval", "100ms", "--rate", "7.5"});
    ASSERT_TRUE(result);
    EXPECT_EQ(RateWarning(*result),
        "--interval 100ms is shorter than the conversion period at 7.5 Hz (133ms): readings will "
        "repeat, and the noise figures will understate the noise");
    const Result<RecorderOptions> fast
        = ParseRecorderOptions({"--port", "COM1", "--interval", "70ms"});
    ASSERT_TRUE(fast);
    EXPECT_EQ(RateWarning(*fast), "");
}

struct BadCase
{
    Args args;
    std::string error;
};

TEST(RecorderOptions, EachBadOptionGetsOneLineNamingItAndWhatIsAllowed)
{
    const BadCase cases[] = {
        {{}, "--port is required: the port the unit is on, COM1 to COM255"},
        {{"--port", "ttyS0"}, "--port ttyS0: a port is COM1 to COM255"},
        {{"--port"}, "--port needs a value (--help lists them)"},
        {{"--port", "COM1", "--bogus"}, "unknown option --bogus (--help lists them)"},
        {{"--port", "COM1", "stray"}, "unexpected argument stray (--help lists the options)"},
        {{"--port", "COM1", "--interval", "5"},
            "--interval 5: give a positive number and a unit: ms, s, min or h (e.g. 500ms, 10s, "
            "2min)"},
        {{"--port", "COM1", "--interval", "38ms"},
            "--interval 38ms: shorter than one tick on the wire; the minimum is 39ms with the "
            "thermometer (30ms without)"},
        {{"--port", "COM1", "--interval", "29ms", "--thermometer", "off"},
            "--interval 29ms: shorter than one tick on the wire; the minimum is 30ms without the "
            "thermometer"},
        {{"--port", "COM1", "--duration", "forever"},
            "--duration forever: give a positive number and a unit: ms, s, min or h (e.g. 500ms, "
            "10s, 2min)"},
        {{"--port", "COM1", "--samples", "0"},
            "--samples 0: give a whole number of rows, 1 or more"},
        {{"--port", "COM1", "--samples", "12x"},
            "--samples 12x: give a whole number of rows, 1 or more"},
        {{"--port", "COM1", "--rate", "10"}, "--rate 10: allowed are 3.75, 7.5 and 15 (Hz)"},
        {{"--port", "COM1", "--gain1", "3"},
            "--gain1 3: allowed are 1, 2, 4, 8, 16, 32, 64 and 128"},
        {{"--port", "COM1", "--gain2", "256"},
            "--gain2 256: allowed are 1, 2, 4, 8, 16, 32, 64 and 128"},
        {{"--port", "COM1", "--test1", "yes"}, "--test1 yes: allowed are on and off"},
        {{"--port", "COM1", "--polarity", "both"},
            "--polarity both: allowed are bipolar and unipolar"},
        {{"--port", "COM1", "--range", "5"}, "--range 5: allowed are 2.5 and 1.25 (V)"},
        {{"--port", "COM1", "--buffer", "half"}, "--buffer half: allowed are on and off"},
        {{"--port", "COM1", "--fmod", "64"}, "--fmod 64: allowed are 128 and 256"},
        {{"--port", "COM1", "--thermometer", "no"}, "--thermometer no: allowed are on and off"},
        {{"--port", "COM1", "--plot", "chart.pdf"},
            "--plot chart.pdf: the chart is a .svg or a .png file"},
        {{"--port", "COM1", "--settings", "/nonexistent/veltar.ini"},
            "--settings /nonexistent/veltar.ini: no such file"},
        {{"--port", "COM1", "--append"},
            "--append applies to --output FILE; without it rows go to standard output"},
        {{"--port", "COM1", "--force"},
            "--force applies to --output FILE and --plot FILE; without them rows go to standard "
            "output"},
        {{"--port", "COM1", "--output", "a.csv", "--append", "--force"},
            "--append and --force exclude each other: add rows, or replace the file"},
        {{"--port", "COM1", "--output", "run.json"},
            "--output run.json: the sidecar takes the .json name beside the rows; name the file "
            ".csv"},
        {{"--port", "COM1", "--quiet=yes"}, "--quiet takes no value"},
        {{"--port", "COM1", "--sweep", "--sweep-rates", "7.5,10"},
            "--sweep-rates 7.5,10: give a list of 3.75, 7.5 and 15 (Hz), e.g. 7.5,15"},
        {{"--port", "COM1", "--sweep", "--sweep-rates", "15,"},
            "--sweep-rates 15,: give a list of 3.75, 7.5 and 15 (Hz), e.g. 7.5,15"},
        {{"--port", "COM1", "--sweep", "--sweep-gains", "1,3"},
            "--sweep-gains 1,3: give a list of 1, 2, 4, 8, 16, 32, 64 and 128, e.g. 1,8,128"},
        {{"--port", "COM1", "--sweep", "--sweep-input", "open"},
            "--sweep-input open: allowed are zero and external"},
        {{"--port", "COM1", "--raw", "raw.csv"},
            "--raw and the --sweep-... options apply to --sweep only"},
        {{"--port", "COM1", "--sweep", "--output", "t.csv", "--append"},
            "--append does not apply to --sweep: its table is written whole (--force replaces it)"},
        {{"--port", "COM1", "--sweep", "--duration", "10s"},
            "--duration does not apply to --sweep: it takes --samples readings a step"},
        {{"--port", "COM1", "--sweep", "--output", "t.csv", "--raw", "t.csv"},
            "--raw t.csv: the same file as --output"},
        {{"--port", "COM1", "--mqtt", "tcp://broker/lab"},
            "--mqtt tcp://broker/lab: the scheme must be mqtt:// or mqtts:// "
            "(mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX is allowed)"},
        {{"--port", "COM1", "--mqtt", "mqtt://bench:secret@broker/lab"},
            "--mqtt mqtt://bench:secret@broker/lab: a user name or password does not belong in "
            "the URL: use --mqtt-user and --mqtt-password-file or VELTAR_MQTT_PASSWORD"},
        {{"--port", "COM1", "--mqtt-user", "bench"},
            "--mqtt-user applies to --mqtt URL, which is not given"},
        {{"--port", "COM1", "--mqtt", "mqtt://broker/lab", "--mqtt-cafile", "ca.crt"},
            "--mqtt-cafile needs a TLS connection: mqtts://"},
        {{"--port", "COM1", "--mqtt", "mqtts://broker/lab", "--mqtt-cert", "c.crt"},
            "--mqtt-cert and --mqtt-key go together: the certificate and its key"},
        {{"--port", "COM1", "--mqtt", "mqtt://broker/lab", "--mqtt-password-file", "p"},
            "--mqtt-password-file needs --mqtt-user NAME to log in with"},
        {{"--port", "COM1", "--mqtt", "mqtt://broker/lab", "--mqtt-keepalive", "2s"},
            "--mqtt-keepalive 2s: give whole seconds from 5s to 18h"},
        {{"--port", "COM1", "--mqtt", "mqtt://broker/lab", "--mqtt-queue", "0"},
            "--mqtt-queue 0: give a whole number of rows from 1 to 100000000"},
        // Names are matched whole: no prefix of an option carries a value.
        {{"--port", "COM1", "--mqtt", "mqtt://broker/lab", "--mqtt-pass", "secret"},
            "unknown option --mqtt-pass (--help lists them)"},
        {{"--port", "COM1", "--rotate", "1h"},
            "--rotate applies to --output FILE; without it rows go to standard output"},
        {{"--port", "COM1", "--output", "run.csv", "--rotate", "500ms"},
            "--rotate 500ms: give whole seconds, at least 1s (e.g. 1h, 1d)"},
        {{"--port", "COM1", "--output", "run.csv", "--rotate", "1.5s"},
            "--rotate 1.5s: give whole seconds, at least 1s (e.g. 1h, 1d)"},
        {{"--port", "COM1", "--output", "run.csv", "--keep", "3"},
            "--keep applies to --rotate D: without rotation there is one file"},
        {{"--port", "COM1", "--output", "run.csv", "--rotate", "1d", "--keep", "0"},
            "--keep 0: give a whole number of files, 1 or more"},
    };
    for (const BadCase &c : cases) {
        std::string joined;
        for (const std::string &arg : c.args)
            joined += arg + " ";
        SCOPED_TRACE(joined);
        const Result<RecorderOptions> result = ParseRecorderOptions(c.args);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.Message(), c.error);
    }
}

TEST(RecorderOptions, TheSweepTakesItsListsAndSamplesPerStep)
{
    const Result<RecorderOptions> result = ParseRecorderOptions({"--port", "COM1", "--sweep",
        "--sweep-rates", "15,3.75", "--sweep-gains=128,1", "--sweep-input", "external", "--samples",
        "64", "--raw", "raw.csv", "--polarity", "unipolar"});
    ASSERT_TRUE(result) << result.Message();
    const SweepOptions &sweep = result->sweep;
    EXPECT_TRUE(sweep.sweep);
    EXPECT_EQ(sweep.rates, (std::vector<double> {15, 3.75}));
    EXPECT_EQ(sweep.gains, (std::vector<int> {128, 1}));
    EXPECT_EQ(sweep.input, SweepInput::External);
    EXPECT_EQ(sweep.samples, 64U);
    EXPECT_EQ(sweep.raw, std::optional<std::string>("raw.csv"));
    EXPECT_EQ(result->config.Mode, ModeBit::Unipolar);
    // Defaults: every rate and gain at the internal zero, 256 readings a step.
    const Result<RecorderOptions> plain = ParseRecorderOptions({"--port", "COM1", "--sweep"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->sweep.rates.size(), 3U);
    EXPECT_EQ(plain->sweep.gains.size(), 8U);
    EXPECT_EQ(plain->sweep.input, SweepInput::Zero);
    EXPECT_EQ(plain->sweep.samples, 256U);
}

TEST(RecorderOptions, PublishingAndRotation)
{
    const Result<RecorderOptions> result = ParseRecorderOptions(
        {"--port", "COM1", "--output", "run.csv", "--rotate", "1d", "--keep", "90", "--mqtt",
            "mqtts://broker.lab/bench3", "--mqtt-user", "bench3", "--mqtt-password-file",
            "/etc/veltar/p", "--mqtt-keepalive", "10s", "--mqtt-cafile", "ca.crt", "--mqtt-cert",
            "c.crt", "--mqtt-key", "c.key", "--mqtt-client-id", "bench3", "--mqtt-queue", "500"});
    ASSERT_TRUE(result) << result.Message();
    const RecorderOptions &options = *result;
    EXPECT_EQ(options.rotate, Duration(24h));
    EXPECT_EQ(options.keep, 90);
    ASSERT_TRUE(options.mqtt);
    EXPECT_EQ(options.mqtt->Text(), "mqtts://broker.lab:8883/bench3");
    EXPECT_EQ(options.mqttUser, "bench3");
    EXPECT_EQ(options.mqttPasswordFile, "/etc/veltar/p");
    EXPECT_EQ(options.mqttKeepAlive, Duration(10s));
    EXPECT_EQ(options.mqttClientId, "bench3");
    EXPECT_EQ(options.mqttQueue, 500);

    const Result<RecorderOptions> plain = ParseRecorderOptions({"--port", "COM1"});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->mqtt);
    EXPECT_EQ(plain->mqttKeepAlive, Duration(30s));
    EXPECT_EQ(plain->mqttQueue, 100000);
    EXPECT_FALSE(plain->rotate);
}

TEST(RecorderOptions, HelpListsEveryOption)
{
    const std::string usage = RecorderUsage();
    for (const char *option : {"--port", "--output", "--append", "--force", "--interval",
             "--duration", "--samples", "--connect-timeout", "--settings", "--rate", "--gain1",
             "--gain2", "--test1", "--test2", "--polarity", "--range", "--buffer", "--fmod",
             "--thermometer", "--plot", "--stats", "--quiet", "--help", "--rotate", "--keep",
             "--mqtt", "--mqtt-keepalive", "--mqtt-user", "--mqtt-password-file", "--mqtt-cafile",
             "--mqtt-cert", "--mqtt-key", "--mqtt-client-id", "--mqtt-queue", "--sweep",
             "--sweep-rates", "--sweep-gains", "--sweep-input", "--raw"}) {
        SCOPED_TRACE(option);
        EXPECT_NE(usage.find(option), std::string::npos);
    }
}

} // namespace
} // namespace veltar::recorder
