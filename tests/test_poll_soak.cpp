// A few thousand ticks of the poll cycle against the simulator with random
// faults on the line and in the replies, configuration writes in between,
// then the faults switched off: nothing may crash, the status line may only
// ever show the link's own texts, every cell text keeps its shape, and the
// readings come back within two ticks.
#include "command_set.h"
#include "link_texts.h"
#include "measurement.h"
#include "poll_cycle.h"
#include "recording_display.h"
#include "simulator_link_fixture.h"
#include "status_texts.h"
#include "wsp32_frame_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>

namespace veltar {
namespace {

using testing::RecordingDisplay;

constexpr int SoakTicks = 3000;
// Every lost reply waits out the 200 ms: past this many the simulator stops
// going silent, which keeps the run to a few seconds.
constexpr int SilentReceiveBudget = 25;

// The frame library of the program, counting the receives that fail.
class CountingLibrary final : public FrameLibrary
{
public:
    bool AccessCOM(const char *name) override { return real_.AccessCOM(name); }
    bool OpenCOM(const char *name, int baud) override { return real_.OpenCOM(name, baud); }
    void CloseCOM() override { real_.CloseCOM(); }
    void PurgeCOM() override { real_.PurgeCOM(); }
    bool TxFrame(
        std::uint8_t addr, std::uint8_t cmd, std::uint8_t len, const std::uint8_t *data) override
    {
        return real_.TxFrame(addr, cmd, len, data);
    }
    bool RxFrame(
        int wait, std::uint8_t &h1, std::uint8_t &h2, std::uint8_t &h3, std::uint8_t *data) override
    {
        const bool received = real_.RxFrame(wait, h1, h2, h3, data);
        failedReceives += received ? 0 : 1;
        return received;
    }

    int failedReceives = 0;

private:
    Wsp32FrameLibrary real_;
};

std::set<std::string> AllowedStatusTexts(const StatusTexts &texts)
{
    std::set<std::string> allowed
        = {std::string(ProductIdentity), std::string(NoLinkText), std::string(ExchangeErrorText)};
    for (std::uint8_t status = 1; status <= 5; ++status) {
        allowed.insert(texts.Text(status));
        for (const std::string_view suffix : {ThermometerSuffix, Channel1Suffix, Channel2Suffix})
            allowed.insert(texts.Text(status) + std::string(suffix));
    }
    return allowed;
}

// Whether a write recorded by the display has the shape its cell allows.
bool WellFormed(const std::string &write, const std::set<std::string> &statusTexts)
{
    static const std::regex volts(R"((ADC1|ADC2):(0|>>>|<<<|-?\d\.\d{9}))");
    static const std::regex code(R"((Code1|Code2):[0-9A-F]{6})");
    static const std::regex temp(R"(Temp:(0|-?\d{1,3}\.\d))");
    static const std::regex period(R"(Period:(500|1000))");
    if (write.starts_with("Status:"))
        return statusTexts.contains(write.substr(7));
    return std::regex_match(write, volts) || std::regex_match(write, code)
        || std::regex_match(write, temp) || std::regex_match(write, period);
}

class PollSoak : public testing::SimulatorLinkFixture<CountingLibrary>
{
protected:
    PollSoak() { baud = 230400; }
};

TEST_F(PollSoak, RandomFaultsThenRecovery)
{
    sim::RandomFaults faults;
    faults.silence = 0.004;
    faults.status = 0.05;
    faults.wrongEcho = 0.05;
    faults.garbage = 0.1;
    faults.seed = 20261217;
    simulator().SetRandomFaults(faults);

    const std::set<std::string> allowed = AllowedStatusTexts(texts);
    std::mt19937 random(7);
    int malformed = 0;
    std::map<std::string, int> shown; // status texts, how often
    for (int tick = 0; tick < SoakTicks; ++tick) {
        if (library.failedReceives >= SilentReceiveBudget && faults.silence > 0) {
            faults.silence = 0;
            simulator().SetRandomFaults(faults);
        }
        if (tick % 97 == 0) {
            // The operator changes a control: the whole record is written at once.
            config = {static_cast<std::uint8_t>(random() & 0x77),
                static_cast<std::uint8_t>(random() & 0x0F),
                static_cast<std::uint8_t>(random() & 0x0F)};
            ReplyHeader header;
            for (const std::string &text : WriteConfiguration(commands, config, header, texts))
                display.SetStatus(text);
        }
        display.useThermometer = (tick / 150) % 2 == 1;
        cycle.TimerTimer();
        for (const std::string &write : display.TakeWrites()) {
            if (write.starts_with("Status:"))
                ++shown[write.substr(7)];
            if (!WellFormed(write, allowed) && ++malformed <= 10)
                ADD_FAILURE() << "tick " << tick << ": " << write;
        }
    }
    EXPECT_EQ(malformed, 0);
    // The faults did reach the link: it saw lost replies, statuses and wrong echoes.
    EXPECT_GE(library.failedReceives, 5);
    EXPECT_GE(shown.size(), 8u);
    EXPECT_GT(shown[std::string(ExchangeErrorText)], 10);
    for (const auto &[text, count] : shown)
        std::printf("  %5d  %s\n", count, text.c_str());

    simulator().SetRandomFaults({});
    display.useThermometer = true;
    cycle.TimerTimer();
    cycle.TimerTimer();
    EXPECT_TRUE(cycle.LinkReady);
    for (const int channel : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "channel " << channel);
        const ChannelTexts expected
            = ChannelReadingTexts(static_cast<std::int32_t>(simulator().LastCode(channel)),
                channel == 1 ? config.Gain1 : config.Gain2, config.Mode, ".");
        EXPECT_EQ(display.cells[channel == 1 ? Cell::ADC1 : Cell::ADC2], expected.volts);
        if (expected.code) {
            EXPECT_EQ(display.cells[channel == 1 ? Cell::Code1 : Cell::Code2], *expected.code);
        }
    }
    const auto thermometer = simulator().LastThermometer();
    EXPECT_EQ(display.cells[Cell::Temp],
        TemperatureText(thermometer[0], thermometer[1], thermometer[2], thermometer[3], "."));
    cycle.TimerTimer();
    EXPECT_EQ(display.status, ProductIdentity);
    RecordProperty("FailedReceives", library.failedReceives);
}

} // namespace
} // namespace veltar
