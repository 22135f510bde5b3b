// The unit simulator on its own: its converter and thermometer, its answers,
// its faults over a real pseudo-terminal, its options and the program.
#include "converter_model.h"
#include "frame_codec.h"
#include "sim_options.h"
#include "simulator_fixture.h"
#include "unit_model.h"
#include "unit_simulator.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The test process's own environment, passed unchanged to the spawned simulator program by
// posix_spawn in SimProgram.
extern char **environ;

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using veltar::sim::UnitConfig;

// ---- converter and thermometer

TEST(ConverterModel, CodesFollowPolarityRangeAndGain)
{
    // One conversion: the configuration mode byte, the channel's gain byte, the input in volts and
    // the 24-bit code ChannelCode must give for them.
    struct Case
    {
        // Mode byte as written in a configuration; the cases use 0x40 and 0x44 for unipolar and
        // 0x00 and 0x04 for bipolar.
        std::uint8_t mode;
        // The gain code works as a power of two: code 1 doubles the input and code 7 multiplies it
        // by 128. With 7, 2.5 / 128 V reaches full scale.
        std::uint8_t gain;
        double volts;
        std::uint32_t code;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked numbers: unipolar maps 0..2.5 V onto 0..0xFFFFFF, so 1.25 V gives 0x800000. Bipolar
    // is 24-bit two's complement over ±2.5 V, so 1.25 V gives 0x400000 and -1.25 V gives 0xC00000.
    // Gain code 7 with 0.01 V gives 1.28 V effective: 0.512 x 0x800000 = 4294967 = 0x418937.
    const Case cases[] = {
        {0x40, 0, 0.0, 0x000000}, {0x40, 0, 1.25, 0x800000}, // unipolar: half scale
        {0x40, 0, 2.5, 0xFFFFFF}, {0x40, 0, 3.0, 0xFFFFFF}, // clamped above
        {0x40, 0, -0.1, 0x000000}, // clamped below
        {0x44, 0, 1.25, 0xFFFFFF}, // range ±1.25 V halves the span
        {0x40, 7, 2.5 / 128, 0xFFFFFF}, {0x40, 1, 0.625, 0x800000},
        {0x00, 0, 1.25, 0x400000}, // bipolar: a quarter of the span
        {0x00, 0, 2.5, 0x7FFFFF}, {0x00, 0, -2.5, 0x800000}, {0x00, 0, -1.25, 0xC00000},
        {0x00, 0, -3.0 / 16777215, 0xFFFFFF}, // one step below 0
        {0x04, 0, 1.25, 0x7FFFFF}, {0x00, 7, -1.0, 0x800000}, {0x00, 0x0F, 0.01, 0x418937},
        {0x00, 0x07, 0.01, 0x418937}, // test bit ignored
        {0x00, 0, inf, 0x7FFFFF}, {0x40, 0, -inf, 0x000000}, // clamped
        {0x00, 0, nan, 0x000000}, // as 0 V
    };
    for (const Case &c : cases) {
        // The uint8_t fields are widened with int{}; streamed as they are, they would print as
        // characters rather than numbers.
        SCOPED_TRACE(::testing::Message()
            << "mode " << int {c.mode} << " gain " << int {c.gain} << " volts " << c.volts);
        EXPECT_EQ(veltar::sim::ChannelCode(c.mode, c.gain, c.volts), c.code);
    }
}

// The reading a front end makes of the thermometer bytes.
double ReadTemperature(const std::array<std::uint8_t, 4> &bytes)
{
    // Byte 1 not zero marks a negative reading. Byte 0 is then taken as a two's complement count
    // of half degrees: 0xCE is 206, 256 - 206 = 50, so the result is -25.
    const double half = bytes[1] != 0 ? -((256 - bytes[0]) % 256) / 2.0 : bytes[0] / 2.0;
    // Byte 3 of zero leaves no fraction to refine with, and it would also be the divisor below, so
    // the half-degree value is returned alone.
    if (bytes[3] == 0)
        return half;
    // Refines the reading from its whole degrees: truncated degrees - 0.25 + (byte3 - byte2) /
    // byte3. For 25.0 the bytes {0x32, 0, 12, 16} give 25 - 0.25 + 4/16 = 25.
    return std::trunc(half) - 0.25 + (bytes[3] - bytes[2]) / static_cast<double>(bytes[3]);
}

// Exact bytes at ±25 °C, then the whole -55..125 range read back to within 1/32 degree. The extra
// 1e-9 absorbs floating rounding at that bound.
TEST(ConverterModel, ThermometerBytesReadBackToTheTemperature)
{
    EXPECT_EQ(veltar::sim::ThermometerBytes(25.0), (std::array<std::uint8_t, 4> {0x32, 0, 12, 16}));
    EXPECT_EQ(
        veltar::sim::ThermometerBytes(-25.0), (std::array<std::uint8_t, 4> {0xCE, 0xFF, 12, 16}));
    // A step of 0.37 lands between and on fraction steps, so the refinement is exercised at many
    // offsets. The loop ends at 124.86 because 125.0 is not a multiple of the step.
    for (double t = -55.0; t <= 125.0; t += 0.37) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(ReadTemperature(veltar::sim::ThermometerBytes(t)), t, 1.0 / 32 + 1e-9);
    }
    // A temperature above the range reads back as the upper end of the range, 125 °C.
    EXPECT_NEAR(ReadTemperature(veltar::sim::ThermometerBytes(300.0)), 125.0, 1.0 / 32);
}

// ---- answers

TEST(UnitModel, AnswersEachCommand)
{
    veltar::sim::UnitModel unit;
    // Channel 1 at 1.25 V reads 0x400000 while the mode is bipolar and 0x800000 once the
    // configuration below makes it unipolar.
    unit.SetInputVoltage(1, 1.25);
    unit.SetInputVoltage(2, 0.0);
    unit.SetThermometerReply(std::array<std::uint8_t, 4> {1, 2, 3, 4});
    // Three configuration bytes: the mode, then the gain bytes that the channel cases below apply
    // to channel 1 and channel 2.
    const Bytes config = {0x40, 0x00, 0x01};
    const Bytes shortConfig = {0x40};

    struct Case
    {
        const char *what;
        std::uint8_t cmd;
        Bytes payload;
        Bytes reply;
    };
    // The order of the cases matters: the configuration written in the third case changes channel
    // 1's reply in the fourth. Code replies are a status byte followed by the code in
    // little-endian order, so 0x400000 comes back as {0, 0x00, 0x00, 0x40}.
    const Case cases[] = {
        {"identity", 3, {}, {'V', 'E', 'L', 'T', 'A', 'R', '-', '2', 'T', ' ', 'V', '1', '.', '0'}},
        {"channel 1, bipolar", 6, {}, {0, 0x00, 0x00, 0x40}},
        {"configuration", 4, config, {0}},
        {"channel 1, unipolar", 6, {}, {0, 0x00, 0x00, 0x80}},
        {"channel 2 at 0 V", 7, {}, {0, 0, 0, 0}},
        {"thermometer", 8, {}, {0, 1, 2, 3, 4}},
        {"configuration of the wrong length", 4, shortConfig, {4}},
        {"unknown command", 5, {}, {1}},
        {"another unknown command", 0xFF, {1, 2}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unit.Answer(c.cmd, c.payload, 0.0), c.reply);
    }
    // The refused one-byte configuration left the earlier three-byte one in place.
    EXPECT_EQ(unit.Configuration(), (UnitConfig {0x40, 0x00, 0x01}));
    // LastCode keeps the code of the most recent channel 1 reply, which is the unipolar 0x800000.
    EXPECT_EQ(unit.LastCode(1), 0x800000U);
}

TEST(UnitModel, StatusFaultsReplaceTheStatusByte)
{
    veltar::sim::UnitModel unit;
    // SetStatus(command, byte) replaces the status byte of that command's replies only. Command 7
    // still answers with 0 below.
    unit.SetStatus(6, 2);
    unit.SetStatus(4, 3);
    unit.SetStatus(3, 5);
    EXPECT_EQ(unit.Answer(6, {}, 0.0).front(), 2);
    EXPECT_EQ(unit.Answer(7, {}, 0.0).front(), 0);
    // A unit that is not ready takes no configuration, but it was received.
    const Bytes config = {0x10, 0x01, 0x02};
    EXPECT_EQ(unit.Answer(4, config, 0.0), Bytes {3});
    EXPECT_EQ(unit.Configuration(), UnitConfig {});
    EXPECT_EQ(unit.LastConfigurationReceived(), (UnitConfig {0x10, 0x01, 0x02}));
    // The identity reply has no status byte to replace.
    EXPECT_EQ(unit.Answer(3, {}, 0.0).size(), 14U);
    // Clearing removes every replacement, so command 6 answers with status 0 again.
    unit.ClearStatuses();
    EXPECT_EQ(unit.Answer(6, {}, 0.0).front(), 0);
}

TEST(UnitModel, InputsDriftSlowly)
{
    veltar::sim::UnitModel unit;
    // The input is a function of time: two reads half a second apart must differ, by less than 5
    // mV.
    const double a = unit.InputVoltage(1, 10.0);
    const double b = unit.InputVoltage(1, 10.5);
    EXPECT_NE(a, b);
    EXPECT_LT(std::abs(a - b), 0.005);
    // The modelled temperature at time 0 lies somewhere between 15 and 30 °C.
    EXPECT_GT(unit.Temperature(0.0), 15.0);
    EXPECT_LT(unit.Temperature(0.0), 30.0);
}

// ---- over a pseudo-terminal, with a client made of the codec alone

class RawClient
{
public:
    // Non-blocking, so Send and Reply never hang on the terminal and do their own waiting with
    // poll. O_NOCTTY keeps the device from becoming the test's controlling terminal.
    explicit RawClient(const std::string &device)
        : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        // Raw mode, so the line discipline neither echoes, buffers nor translates frame bytes. If
        // open or tcgetattr fails, the settings are left alone and IsOpen tells the caller.
        termios tio {};
        if (fd_ >= 0 && tcgetattr(fd_, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~RawClient()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }

    // Writes all of `bytes`, waiting while the terminal's buffer is full.
    void Send(const Bytes &bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // A write may take only part of the bytes. `sent` moves on by what was taken, and the
            // rest goes in the next round.
            const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
            if (n < 0 && errno == EAGAIN) {
                pollfd p {fd_, POLLOUT, 0};
                // Waits at most 5 s for room. An ASSERT here returns only from Send and not from
                // the calling test.
                ASSERT_GT(::poll(&p, 1, 5000), 0) << "the terminal stays full";
                continue;
            }
            // Any failure other than a full buffer, or a write of zero bytes, fails the test.
            ASSERT_GT(n, 0);
            sent += static_cast<std::size_t>(n);
        }
    }
    void Request(std::uint8_t cmd, const Bytes &payload = {}, std::uint8_t addr = 0)
    {
        // The request frame carries the request start marker, the unit address (0 unless given),
        // the command and the payload. Its bytes are copied into a vector for Send.
        const auto frame = wsp32::EncodeFrame(wsp32::kRequestStart, addr, cmd, payload);
        Send({frame->Bytes().begin(), frame->Bytes().end()});
    }
    // The next reply frame within `wait`.
    std::optional<wsp32::Frame> Reply(std::chrono::milliseconds wait = 300ms)
    {
        // A new decoder on each call, so a half-decoded frame from an earlier call is never
        // completed with later bytes.
        wsp32::FrameDecoder decoder(wsp32::kReplyStart, wsp32::kMaxReplyPayload);
        const auto deadline = Clock::now() + wait;
        while (Clock::now() < deadline) {
            pollfd p {fd_, POLLIN, 0};
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // duration_cast rounds down, so 1 ms is added to keep a fraction of a millisecond from
            // becoming a zero timeout. A timeout or a poll failure just re-checks the deadline.
            if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0)
                continue;
            std::uint8_t byte = 0;
            // Reads one byte at a time until the terminal is empty (read fails with EAGAIN). It
            // returns as soon as a frame completes, so any bytes after that frame stay in the
            // terminal for the next call.
            while (::read(fd_, &byte, 1) == 1) {
                if (auto frame = decoder.Push(byte))
                    return frame;
            }
        }
        return std::nullopt;
    }

private:
    int fd_;
};

// Copies the payload into a Bytes vector so it can be compared with expected literals.
Bytes PayloadOf(const wsp32::Frame &frame)
{
    return {frame.Payload().begin(), frame.Payload().end()};
}

// The tests below use the fixture's simulator(), which is already published under the port name
// COM1, and its configHome().
class UnitSimulatorTest : public veltar::testing::SimulatorFixture
{
};

TEST_F(UnitSimulatorTest, PublishesItsDeviceUnderThePortName)
{
    // The port entry is a symbolic link named after the port in the port directory, pointing at
    // the pseudo-terminal device.
    const auto entry = configHome().PortDirectory() / "COM1";
    ASSERT_TRUE(std::filesystem::is_symlink(entry));
    EXPECT_EQ(std::filesystem::read_symlink(entry).string(), simulator().DevicePath());
    simulator().Stop();
    // symlink_status looks at the link itself. Plain exists() would follow it and would also
    // report false for a link that had been left behind pointing nowhere.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(entry)));
}

TEST_F(UnitSimulatorTest, LogsEveryFrameAndAnswersOnlyItsOwnAddress)
{
    RawClient client(simulator().DevicePath());
    ASSERT_TRUE(client.IsOpen());
    const std::string logPath = (configHome().Path() / "frames.log").string();
    // From here on, every frame the simulator hears is also written as a line to this file.
    ASSERT_TRUE(simulator().SetLogFile(logPath));

    client.Request(4, {0x00, 0x03, 0x03});
    auto reply = client.Reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->cmd, 4);

    // Addressed to unit 5: logged with an addr= suffix, yet no reply comes.
    client.Request(6, {}, 5); // another unit's
    EXPECT_FALSE(client.Reply(100ms));
    // A frame with a bad checksum is neither answered nor logged.
    Bytes broken = {0xA5, 0x00, 0x07, 0x00, 0x00, 0x00}; // bad CRC
    client.Send(broken);
    EXPECT_FALSE(client.Reply(100ms));
    // Sixteen bytes of payload exceed what a request may carry, so this frame is dropped without a
    // log line too.
    client.Request(8, Bytes(16, 1)); // LEN beyond a request's
    EXPECT_FALSE(client.Reply(100ms));
    client.Request(3);
    ASSERT_TRUE(client.Reply());

    // Each log line shows the command, the payload length and the payload in hex. The address
    // appears only when it is not 0.
    const std::vector<std::string> expected
        = {"cmd=4 len=3 data=00 03 03", "cmd=6 len=0 data= addr=5", "cmd=3 len=0 data="};
    EXPECT_EQ(simulator().Log(), expected);
    // Frames() keeps the decoded frames themselves, oldest first.
    EXPECT_EQ(simulator().Frames().front().payload, (Bytes {0x00, 0x03, 0x03}));
    // Logging is switched to an empty name before the file is read back, and the file must hold
    // the same three lines as the in-memory log.
    EXPECT_TRUE(simulator().SetLogFile(""));
    std::ifstream file(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
    simulator().ClearLog();
    EXPECT_TRUE(simulator().Log().empty());
}

TEST_F(UnitSimulatorTest, ChannelCodesFollowTheConfigurationWritten)
{
    RawClient client(simulator().DevicePath());
    // Worked numbers for bipolar at gain 1: 0.5 / 2.5 x 0x800000 = 1677721.6, which rounds to
    // 0x19999A. -0.5 V gives 2^24 - 1677722 = 0xE66666.
    simulator().SetInputVoltage(1, 0.5);
    simulator().SetInputVoltage(2, -0.5);
    struct Case
    {
        Bytes config;
        std::uint32_t code1;
        std::uint32_t code2;
    };
    // In unipolar mode -0.5 V clamps to 0, and 0.5 V is 0.2 x 0xFFFFFF = 0x333333. Gain 4 turns
    // 0.5 V into 2 V, 0.8 x 0xFFFFFF = 0xCCCCCC. In the last case gain 2 on channel 2 gives -1 V,
    // which is 2^24 - 3355443 = 0xCCCCCD.
    const Case cases[] = {
        {{0x00, 0x00, 0x00}, 0x19999A, 0xE66666}, // bipolar, gain 1
        {{0x40, 0x00, 0x00}, 0x333333, 0x000000}, // unipolar
        {{0x40, 0x02, 0x00}, 0xCCCCCC, 0x000000}, // gain 4 on channel 1 only
        {{0x44, 0x01, 0x00}, 0xCCCCCC, 0x000000}, // ±1.25 V at gain 2
        {{0x44, 0x02, 0x00}, 0xFFFFFF, 0x000000}, // ±1.25 V at gain 4: full scale
        {{0x00, 0x00, 0x01}, 0x19999A, 0xCCCCCD}, // gain 2 on channel 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.config));
        // The configuration is written and acknowledged before both channels are read, so each
        // read uses it.
        client.Request(4, c.config);
        ASSERT_TRUE(client.Reply());
        client.Request(6);
        auto one = client.Reply();
        client.Request(7);
        auto two = client.Reply();
        ASSERT_TRUE(one && two);
        // The code is in payload bytes 1 to 3, least significant first, after the status byte.
        const auto code = [](const wsp32::Frame &f) {
            return std::uint32_t {f.payload[1]} | std::uint32_t {f.payload[2]} << 8
                | std::uint32_t {f.payload[3]} << 16;
        };
        EXPECT_EQ(code(*one), c.code1);
        EXPECT_EQ(code(*two), c.code2);
        EXPECT_EQ(simulator().LastCode(1), c.code1);
        EXPECT_EQ(simulator().LastCode(2), c.code2);
    }
    // The configuration that was taken and the one last received are both the final write.
    EXPECT_EQ(simulator().Configuration(), (UnitConfig {0x00, 0x00, 0x01}));
    EXPECT_EQ(simulator().LastConfigurationReceived(), (UnitConfig {0x00, 0x00, 0x01}));
}

TEST_F(UnitSimulatorTest, ContentFaults)
{
    RawClient client(simulator().DevicePath());
    // Every reply to command 7 carries status 255. The other faults change the echoed command, the
    // identity text and the thermometer bytes.
    simulator().SetStatus(7, 255);
    simulator().SetWrongEcho(true);
    simulator().SetIdentity("OTHER UNIT 2.0");
    simulator().SetTemperature(-10.0);

    client.Request(7);
    auto reply = client.Reply();
    ASSERT_TRUE(reply);
    // With a wrong echo, the reply to command 7 names command 8.
    EXPECT_EQ(reply->cmd, 8);
    EXPECT_EQ(reply->payload[0], 255);
    // In the raw reply frame the echoed command is the byte at index 2.
    EXPECT_EQ(simulator().LastReply().at(2), 8);

    simulator().SetWrongEcho(false);
    client.Request(3);
    reply = client.Reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(PayloadOf(*reply),
        (Bytes {'O', 'T', 'H', 'E', 'R', ' ', 'U', 'N', 'I', 'T', ' ', '2', '.', '0'}));

    client.Request(8);
    reply = client.Reply();
    ASSERT_TRUE(reply);
    // -10 °C is encoded as 0xEC (236, and 256 - 236 = 20 half degrees below zero) with 0xFF as the
    // sign byte, after a status byte of 0.
    EXPECT_EQ(PayloadOf(*reply), (Bytes {0, 0xEC, 0xFF, 12, 16}));
    EXPECT_EQ(simulator().LastThermometer(), (std::array<std::uint8_t, 4> {0xEC, 0xFF, 12, 16}));
}

TEST_F(UnitSimulatorTest, SilenceAndGarbage)
{
    RawClient client(simulator().DevicePath());
    simulator().SetSilent(true);
    client.Request(6);
    EXPECT_FALSE(client.Reply(100ms));
    // A silent simulator still logs the request.
    EXPECT_EQ(simulator().Log().size(), 1U); // heard, not answered

    simulator().SetSilent(false);
    simulator().SetGarbage(true);
    // With garbage switched on, the client's decoder still finds a proper reply to each of ten
    // requests.
    for (int i = 0; i < 10; ++i) {
        client.Request(6);
        auto reply = client.Reply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->cmd, 6);
    }
}

TEST_F(UnitSimulatorTest, PacingTakesTheWireTime)
{
    RawClient client(simulator().DevicePath());
    simulator().SetPacing(true);
    const auto start = Clock::now();
    client.Request(3);
    ASSERT_TRUE(client.Reply());
    // 26 bytes on a 19200-baud line take 13.5 ms.
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, 12ms);
    // The upper bound only catches a stalled reply. The lower bound shows the wire time was
    // actually waited.
    EXPECT_LT(elapsed, 1000ms);
}

TEST_F(UnitSimulatorTest, VanishesAndComesBack)
{
    const auto entry = configHome().PortDirectory() / "COM1";
    {
        // The client still has the device open while the simulator vanishes. The block closes it
        // before the simulator reappears.
        RawClient client(simulator().DevicePath());
        simulator().Vanish();
        EXPECT_FALSE(simulator().IsPresent());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(entry)));
    }
    // Reappearing links the port entry to the current device path, and a new client is answered
    // there.
    ASSERT_TRUE(simulator().Reappear());
    ASSERT_TRUE(std::filesystem::is_symlink(entry));
    EXPECT_EQ(std::filesystem::read_symlink(entry).string(), simulator().DevicePath());
    RawClient client(simulator().DevicePath());
    client.Request(3);
    EXPECT_TRUE(client.Reply());
}

TEST_F(UnitSimulatorTest, RepliesOverriddenInTurn)
{
    RawClient client(simulator().DevicePath());
    // Overrides are used one per request, in the order queued. These first two bytes are no frame,
    // so request 6 gets no reply the client can decode.
    simulator().QueueReplyOverride({0x01, 0x02});
    const auto frame = wsp32::EncodeFrame(wsp32::kReplyStart, 0, 6, Bytes {2});
    // The second override is a well-formed reply for command 6 with status 2. It answers request
    // 7, and once the queue is empty the normal reply for 7 returns.
    simulator().QueueReplyOverride({frame->Bytes().begin(), frame->Bytes().end()});
    client.Request(6);
    EXPECT_FALSE(client.Reply(100ms));
    client.Request(7);
    auto reply = client.Reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->cmd, 6);
    client.Request(7);
    reply = client.Reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->cmd, 7);
}

// What a client sees of `count` requests under random faults.
std::vector<std::string> Outcomes(veltar::sim::UnitSimulator &simulator, int count)
{
    RawClient client(simulator.DevicePath());
    std::vector<std::string> outcomes;
    for (int i = 0; i < count; ++i) {
        // Each outcome is "command/status" of the reply, or "silent" if nothing decodes within 60
        // ms.
        client.Request(6);
        auto reply = client.Reply(60ms);
        outcomes.push_back(reply
                ? std::to_string(reply->cmd) + "/" + std::to_string(reply->payload[0])
                : "silent");
    }
    return outcomes;
}

TEST_F(UnitSimulatorTest, RandomFaultsRepeatWithTheirSeed)
{
    // Each field is a probability per request. The seed fixes the sequence of draws.
    veltar::sim::RandomFaults faults;
    faults.silence = 0.2;
    faults.status = 0.3;
    faults.wrongEcho = 0.3;
    faults.garbage = 0.5;
    faults.seed = 42;
    simulator().SetRandomFaults(faults);
    const auto first = Outcomes(simulator(), 20);
    // Setting the same faults again starts the draws over, so the twenty outcomes repeat exactly.
    simulator().SetRandomFaults(faults);
    EXPECT_EQ(Outcomes(simulator(), 20), first);
    // With these probabilities at least one request has to be spoiled and at least one has to go
    // unanswered.
    EXPECT_NE(std::count(first.begin(), first.end(), "6/0"), 20);
    EXPECT_NE(std::count(first.begin(), first.end(), "silent"), 0);

    // Empty faults (all probabilities 0) give clean replies: command 6 with status 0.
    simulator().SetRandomFaults({});
    const auto clean = Outcomes(simulator(), 5);
    EXPECT_EQ(clean, std::vector<std::string>(5, "6/0"));
}

// The code of channel `cmd - 5` as a client reads it.
std::uint32_t ReadCode(RawClient &client, std::uint8_t cmd = 6)
{
    client.Request(cmd);
    const auto reply = client.Reply();
    EXPECT_TRUE(reply);
    // 0xFFFFFFFF is beyond any 24-bit code, so a missing reply can never equal an expected code.
    if (!reply)
        return 0xFFFFFFFF;
    // Payload bytes 1 to 3 form the code, least significant first. The top byte is widened to
    // uint32_t before it is shifted.
    return reply->payload[1] | reply->payload[2] << 8U | std::uint32_t {reply->payload[3]} << 16U;
}

TEST_F(UnitSimulatorTest, RefusedRuntimeWordsKeepThePreviousValue)
{
    RawClient client(simulator().DevicePath());
    std::string error;
    // Parses a runtime word as the program would read it and applies it. Each refusal's message is
    // kept for the check below.
    const auto apply = [&](const char *line) {
        const auto applied
            = veltar::sim::ApplySetting(simulator(), veltar::sim::ParseCommand(line));
        error = applied ? "" : applied.Message();
        return applied.Ok();
    };
    ASSERT_TRUE(apply("voltage 1=0.5"));
    ASSERT_TRUE(apply("temperature -10"));
    ASSERT_TRUE(apply("turnaround 0"));
    // Not-a-number, infinite and out-of-range values for voltage, temperature and turnaround. Each
    // must be refused without changing the value set above.
    for (const char *refused : {"voltage 1=nan", "voltage 1=inf", "voltage 1=7", "temperature nan",
             "temperature -inf", "turnaround nan", "turnaround inf", "turnaround 1e12"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(apply(refused));
        // A refusal's message begins with the word exactly as given, followed by a colon.
        EXPECT_EQ(error.substr(0, error.find(':')), refused);
    }
    // 0.5 V still reads 0x19999A, so no refused voltage replaced it.
    EXPECT_EQ(ReadCode(client), 0x19999AU);
    client.Request(8);
    const auto reply = client.Reply(); // no turnaround taken from the refused words
    ASSERT_TRUE(reply);
    EXPECT_EQ(PayloadOf(*reply), (Bytes {0, 0xEC, 0xFF, 12, 16}));
}

TEST_F(UnitSimulatorTest, KeepsTheLatestFramesAndTheLogFileKeepsAll)
{
    const std::string logPath = (configHome().Path() / "frames.log").string();
    ASSERT_TRUE(simulator().SetLogFile(logPath));
    RawClient client(simulator().DevicePath());
    // Frames for another unit get no reply, so they can be sent in a burst.
    const std::size_t count = veltar::sim::UnitSimulator::kDefaultLogCapacity + 20;
    for (std::size_t i = 0; i < count; ++i)
        client.Request(6, {static_cast<std::uint8_t>(i)}, 9);
    ASSERT_TRUE(simulator().WaitForFrames(count, 10s));
    EXPECT_EQ(simulator().FramesReceived(), count);
    const auto log = simulator().Log();
    ASSERT_EQ(log.size(), veltar::sim::UnitSimulator::kDefaultLogCapacity);
    // The last frame's index is count - 1, and its payload byte is that index mod 256. For 1019,
    // that is 251 = 0xFB.
    EXPECT_EQ(log.back(), "cmd=6 len=1 data=FB addr=9"); // frame 1019
    // The oldest frame kept is index 20, because the first twenty were dropped.
    EXPECT_EQ(simulator().Frames().front().payload, Bytes {20});

    // Lowering the capacity to 3 leaves the three newest entries once the next frame arrives.
    simulator().SetLogCapacity(3);
    client.Request(3);
    ASSERT_TRUE(client.Reply());
    EXPECT_EQ(simulator().Log().size(), 3U);
    EXPECT_EQ(simulator().Frames().size(), 3U);
    EXPECT_EQ(simulator().Log().back(), "cmd=3 len=0 data=");
    // A capacity of 0 keeps no frame in memory, while FramesReceived still counts every one.
    simulator().SetLogCapacity(0);
    client.Request(3);
    ASSERT_TRUE(client.Reply());
    EXPECT_TRUE(simulator().Log().empty());
    EXPECT_EQ(simulator().FramesReceived(), count + 2);

    EXPECT_TRUE(simulator().SetLogFile(""));
    std::ifstream file(logPath);
    std::size_t lines = 0;
    for (std::string line; std::getline(file, line);)
        ++lines;
    // The file holds a line for every frame received, including those the memory no longer holds.
    EXPECT_EQ(lines, count + 2);
}

// A clock that the test advances by hand.
struct ManualClock
{
    // Atomic, so whichever thread calls the source reads a whole value while the test stores a new
    // one.
    std::atomic<double> seconds {0.0};
    veltar::sim::UnitSimulator::TimeSource Source()
    {
        // The source captures this clock by pointer, so the clock has to outlive the simulator's
        // use of it. SeededCodes clears the source before its clock goes away.
        return [this] { return seconds.load(); };
    }
};

TEST_F(UnitSimulatorTest, ConvertsAtTheOutputRateOfItsClock)
{
    ManualClock clock;
    simulator().SetTimeSource(clock.Source());
    simulator().BehaveAsConverter();
    simulator().SetNoise(1, 0.0);
    simulator().SetInputVoltage(1, 0.5);
    RawClient client(simulator().DevicePath());

    // At 15 Hz a conversion ends every 1/15 s, so by 1.01 s fifteen have finished (the fifteenth
    // at 1.0 s). The sixteenth is due at about 1.067 s.
    clock.seconds = 1.01; // 15 conversions at 15 Hz
    EXPECT_EQ(ReadCode(client), 0x19999AU);
    simulator().SetInputVoltage(1, 0.25);
    clock.seconds = 1.05; // the next conversion is not finished yet
    EXPECT_EQ(ReadCode(client), 0x19999AU);
    clock.seconds = 1.07;
    // After the sixteenth conversion, 0.25 V reads 0.1 x 0x800000 = 838860.8, which rounds to
    // 0x0CCCCD.
    EXPECT_EQ(ReadCode(client), 0x0CCCCDU);

    // A configuration write restarts the conversions: 3.75 Hz, gain 2.
    client.Request(4, {0x02, 0x01, 0x00});
    ASSERT_TRUE(client.Reply());
    simulator().SetInputVoltage(1, 0.3);
    // At 3.75 Hz one conversion takes about 0.267 s, so after 0.26 s the old code stays and after
    // 0.27 s the new one appears.
    clock.seconds = 1.07 + 0.26;
    EXPECT_EQ(ReadCode(client), 0x0CCCCDU);
    clock.seconds = 1.07 + 0.27;
    // 0.3 V at gain 2 is 0.6 V, and 0.24 x 0x800000 = 2013265.9 rounds to 0x1EB852.
    EXPECT_EQ(ReadCode(client), 0x1EB852U);

    // The typical noise: readings spread around the input.
    simulator().SetNoise(1, std::nullopt);
    std::set<std::uint32_t> codes;
    for (int i = 0; i < 20; ++i) {
        // Each step passes one conversion period, so every read is a new noisy conversion.
        clock.seconds = clock.seconds + 0.27;
        const std::uint32_t code = ReadCode(client);
        EXPECT_NEAR(static_cast<double>(code), 0x1EB852, 40.0);
        codes.insert(code);
    }
    // More than five distinct codes in twenty reads shows the noise is really there and not a
    // fixed offset.
    EXPECT_GT(codes.size(), 5U);
}

// The codes of channel 1 and 2 read at 0.1 s steps from a simulator with
// `seed`, the typical noise and a clock of its own.
std::vector<std::uint32_t> SeededCodes(veltar::sim::UnitSimulator &simulator, std::uint64_t seed)
{
    ManualClock clock;
    simulator.SetTimeSource(clock.Source());
    simulator.BehaveAsConverter();
    simulator.SetSeed(seed);
    simulator.SetRandomFaults({}); // probabilities 0: no faults, only their seed
    RawClient client(simulator.DevicePath());
    std::vector<std::uint32_t> codes;
    for (int i = 1; i <= 20; ++i) {
        // Reads at 0.1 s to 2.0 s, channel 1 and then channel 2 each time, so both simulators are
        // asked the same things at the same clock times.
        clock.seconds = i * 0.1;
        codes.push_back(ReadCode(client, 6));
        codes.push_back(ReadCode(client, 7));
    }
    // The default time source comes back before the local clock goes out of scope.
    simulator.SetTimeSource({});
    return codes;
}

TEST_F(UnitSimulatorTest, OneSeedGivesTwoSimulatorsTheSameCodes)
{
    // A second simulator under its own port name, running beside the fixture's.
    veltar::sim::UnitSimulator other("COM2");
    const auto started = other.Start();
    ASSERT_TRUE(started) << started.Message();
    const auto first = SeededCodes(simulator(), 99);
    EXPECT_EQ(SeededCodes(other, 99), first);
    // A different seed has to change at least one of the forty codes.
    EXPECT_NE(SeededCodes(other, 100), first);
}

TEST_F(UnitSimulatorTest, RandomFaultsFollowTheSimulatorsSeedUnlessTheyHaveOne)
{
    veltar::sim::RandomFaults faults;
    // No seed of its own is set here, so the draws follow the simulator's seed.
    faults.status = 0.5;
    simulator().SetSeed(5);
    simulator().SetRandomFaults(faults);
    const auto first = Outcomes(simulator(), 16);
    // Setting the simulator's seed again starts the fault draws over.
    simulator().SetSeed(5);
    EXPECT_EQ(Outcomes(simulator(), 16), first);
    EXPECT_NE(std::count(first.begin(), first.end(), "6/0"), 16);
    simulator().SetSeed(6);
    // Seed 6 has to change at least one of the sixteen outcomes.
    EXPECT_NE(Outcomes(simulator(), 16), first);
}

TEST(UnitSimulatorPortEntry, NeverReplacesAMappedDevice)
{
    if (!veltar::sim::PseudoTerminalAvailable())
        GTEST_SKIP() << "no pseudo-terminal can be had here";
    veltar::testing::TempConfigHome home;
    std::filesystem::create_directories(home.PortDirectory());
    // A link that leads to an existing device: Start must refuse, and it must leave the link as it
    // was.
    std::filesystem::create_symlink("/dev/null", home.PortDirectory() / "COM3");
    veltar::sim::UnitSimulator simulator("COM3");
    const auto refused = simulator.Start();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Message().find("already maps"), std::string::npos);
    EXPECT_EQ(std::filesystem::read_symlink(home.PortDirectory() / "COM3"), "/dev/null");

    // A leftover entry that leads nowhere is taken over.
    std::filesystem::remove(home.PortDirectory() / "COM3");
    // A link to a device that does not exist counts as left over, so Start takes it over.
    std::filesystem::create_symlink("/dev/pts/999999", home.PortDirectory() / "COM3");
    const auto started = simulator.Start();
    EXPECT_TRUE(started) << started.Message();
}

// ---- options

TEST(SimOptions, CommandLineSplitsIntoProgramOptionsAndSettings)
{
    // Options take their value either as the next argument or after '='. --port, --log and
    // --vanish become program options, and the rest become settings in the order given.
    const auto line = veltar::sim::ParseCommandLine({"--port", "COM7", "--log=x.log", "--pacing",
        "--status", "6=2", "--vanish", "100:200", "--silent=off", "--garbage", "1"});
    ASSERT_TRUE(line) << line.Message();
    const veltar::sim::ProgramOptions &options = line->options;
    const std::vector<veltar::sim::Setting> &settings = line->settings;
    EXPECT_EQ(options.port, "COM7");
    EXPECT_EQ(options.logFile, "x.log");
    EXPECT_EQ(options.vanishAfterMs, 100);
    // "100:200" means vanish after 100 ms for 200 ms.
    EXPECT_EQ(options.vanishForMs, 200);
    ASSERT_EQ(settings.size(), 4U);
    EXPECT_EQ(settings[0].name, "pacing");
    // A switch given without a value means on, and "1" is read as on too, as the --garbage setting
    // shows.
    EXPECT_EQ(settings[0].value, "on");
    EXPECT_EQ(settings[1].value, "6=2");
    EXPECT_EQ(settings[2].value, "off");
    EXPECT_EQ(settings[3].value, "on");

    struct Bad
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Each refusal has its own exact message. The ones for unknown names and missing values point
    // to --help.
    const Bad bad[] = {
        {{"--bogus"}, "unknown option --bogus (--help lists them)"},
        {{"--pac"}, "unknown option --pac (--help lists them)"}, // names are never abbreviated
        {{"--port"}, "--port needs a value (--help lists them)"},
        {{"COM1"}, "unexpected argument COM1 (--help lists the options)"},
        {{"--vanish", "100"}, "--vanish 100: needs AFTER:FOR in milliseconds"},
        {{"--pacing", "maybe"}, "--pacing maybe: allowed are on and off"},
        {{"--help=now"}, "--help takes no value"},
    };
    for (const Bad &c : bad) {
        SCOPED_TRACE(c.arguments.front());
        const auto refused = veltar::sim::ParseCommandLine(c.arguments);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Message(), c.error);
    }
}

TEST(SimOptions, SettingsApplyOrSayWhy)
{
    // Never started: settings are applied to it without any device.
    veltar::sim::UnitSimulator simulator("COM9");
    struct Case
    {
        std::string line;
        bool ok;
    };
    // The ranges the cases imply: turnaround 0..60000 ms, voltage -5..5 V, temperature -55..125
    // °C, noise 0..10000 µV, and a seed that takes any unsigned 64-bit value but no sign or
    // fraction. "drift" and "table" stand in for a number.
    const Case cases[] = {
        {"silent", true},
        {"silent off", true},
        {"silent maybe", false},
        {"status 6=2", true},
        {"status 6=256", false},
        {"status clear", true},
        {"status 6", false},
        {"turnaround 2.5", true},
        {"turnaround -1", false},
        {"turnaround nan", false},
        {"turnaround inf", false},
        {"turnaround 60001", false},
        {"voltage 1=0.25", true},
        {"voltage 3=0.25", false},
        {"voltage 2=drift", true},
        {"voltage 1=-5", true},
        {"voltage 1=nan", false},
        {"voltage 2=-inf", false},
        {"voltage 1=5.5", false},
        {"voltage 1=1e309", false},
        {"temperature -5", true},
        {"temperature drift", true},
        {"temperature NaN", false},
        {"temperature infinity", false},
        {"temperature 126", false},
        {"temperature -55", true},
        {"noise 1=0", true},
        {"noise 2=3.5", true},
        {"noise 2=table", true},
        {"noise 1=-0.1", false},
        {"noise 1=nan", false},
        {"noise 3=1", false},
        {"noise 1=10001", false},
        {"tempco 1=-20", true},
        {"tempco 2=nan", false},
        {"tempco 2=20000", false},
        {"seed 18446744073709551615", true},
        {"seed -1", false},
        {"seed 1.5", false},
        {"random-faults nan", false},
        {"random-faults silence=2", false},
        {"identity X", true},
        {"address 300", false},
        {"random-faults 0.1", true},
        {"random-faults silence=0.1,seed=7", true},
        {"random-faults colour=1", false},
        {"wobble", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto applied
            = veltar::sim::ApplySetting(simulator, veltar::sim::ParseCommand(c.line));
        EXPECT_EQ(applied.Ok(), c.ok);
        // A refusal names the setting.
        const std::string name = c.line.substr(0, c.line.find(' '));
        // An applied setting passes here, and a refused one must mention its name.
        EXPECT_TRUE(applied || applied.Message().find(name) != std::string::npos);
    }
    const std::string usage = veltar::sim::UsageText();
    // The usage text must mention every program option.
    for (const char *name : {"--port", "--log", "--silent", "--status", "--wrong-echo", "--garbage",
             "--identity", "--pacing", "--turnaround", "--voltage", "--noise", "--tempco", "--seed",
             "--vanish", "--random-faults", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

// ---- the program

// Where the program's standard streams go: standard input from a pipe that
// Type writes to (else /dev/null), output and errors into files (else
// /dev/null and the test's own standard error).
struct SimStreams
{
    bool input = false;
    std::string output;
    std::string errors;
};

class SimProgram
{
public:
    explicit SimProgram(std::vector<std::string> arguments, const SimStreams &streams = {})
    {
        // argv[0] is the program's path. The pointers in argv point into `arguments`, which stays
        // alive until posix_spawn has returned.
        arguments.insert(arguments.begin(), VELTAR_SIM_PROGRAM);
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int pipeFds[2] = {-1, -1};
        // O_CLOEXEC closes both pipe ends in the child at exec, so the child keeps only the dup2
        // copy as its standard input. If the pipe fails, no program is started and pid_ stays -1.
        if (streams.input && ::pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (streams.input)
            posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Without a file, standard output goes to /dev/null. Standard error is redirected only
        // when a file is named, otherwise it is the test's own.
        const std::string output = streams.output.empty() ? "/dev/null" : streams.output;
        posix_spawn_file_actions_addopen(
            &actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!streams.errors.empty())
            posix_spawn_file_actions_addopen(
                &actions, 2, streams.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // pid_ is -1 when spawning fails, which makes Running false and keeps the destructor from
        // signalling.
        if (posix_spawn(&pid_, VELTAR_SIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its read end, so the program sees the end of its input once input_ is
        // closed.
        if (streams.input) {
            ::close(pipeFds[0]);
            input_ = pipeFds[1];
        }
    }
    ~SimProgram()
    {
        // Input is closed first so the program sees end of input, and then it is killed if it has
        // not been waited for.
        if (input_ >= 0)
            ::close(input_);
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    // Types `line` and a line end on the program's standard input.
    void Type(const std::string &line)
    {
        const std::string text = line + "\n";
        // The line and its end go out in one write, so the program reads the whole word at once.
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    bool Running()
    {
        int status = 0;
        // With WNOHANG, waitpid returns 0 only while the child is still running.
        return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
    }
    int Wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        // The exit status, or -1 when the program ended on a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Signal(int signal) { ::kill(pid_, signal); }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool exited_ = false;
};

std::string FileText(const std::filesystem::path &path)
{
    // A file that cannot be opened yields an empty string.
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool WaitFor(const std::function<bool()> &condition)
{
    // Checks the condition every 5 ms for up to 5 s. It returns false only if the condition never
    // held.
    const auto deadline = Clock::now() + 5s;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(SimProgramTest, AnswersUntilSignalledAndCleansUp)
{
    if (!veltar::sim::PseudoTerminalAvailable())
        GTEST_SKIP() << "no pseudo-terminal can be had here";
    // Both signals must end the program with status 0, remove its port entry and leave the log it
    // wrote.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        veltar::testing::TempConfigHome home;
        const auto entry = home.PortDirectory() / "COM4";
        const auto log = home.Path() / "frames.log";
        SimProgram program({"--port", "COM4", "--log", log.string(), "--status", "7=3"});
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(entry); }));
        // Standard input is at its end already; the program keeps answering.
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(program.Running());
        // canonical follows the port entry to the pseudo-terminal device itself.
        RawClient client(std::filesystem::canonical(entry).string());
        client.Request(7);
        auto reply = client.Reply(1000ms);
        ASSERT_TRUE(reply);
        // Status 3 comes from the --status 7=3 given on the command line.
        EXPECT_EQ(reply->payload[0], 3);

        program.Signal(signal);
        EXPECT_EQ(program.Wait(), 0);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(entry)));
        std::ifstream file(log);
        std::string line;
        std::getline(file, line);
        // The log file's first line is the request the client sent.
        EXPECT_EQ(line, "cmd=7 len=0 data=");
    }
}

TEST(SimProgramTest, HelpAndBadOptions)
{
    veltar::testing::TempConfigHome home;
    const auto output = home.Path() / "out.txt";
    const auto errors = home.Path() / "err.txt";
    // Help is written to standard output and exits with 0.
    EXPECT_EQ(SimProgram({"--help"}, {false, output.string(), {}}).Wait(), 0);
    // The noise table is part of the help.
    EXPECT_NE(FileText(output).find(veltar::sim::NoiseTableText()), std::string::npos);
    // An unknown option exits with 2 and writes one line to standard error, prefixed with the
    // program's name.
    EXPECT_EQ(SimProgram({"--no-such-option"}, {false, {}, errors.string()}).Wait(), 2);
    EXPECT_EQ(
        FileText(errors), "veltar-sim: unknown option --no-such-option (--help lists them)\n");

    // A bad number stops the program before it publishes anything, with one
    // line naming the option and what it allows.
    struct Case
    {
        std::vector<std::string> arguments;
        std::string line;
    };
    const Case cases[] = {
        {{"--voltage", "1=nan"},
            "veltar-sim: --voltage 1=nan: needs CH=VOLTS with CH 1 or 2 and VOLTS from -5 to 5, "
            "or CH=drift\n"},
        {{"--temperature=inf"},
            "veltar-sim: --temperature inf: needs degrees Celsius from -55 to 125, or drift\n"},
        {{"--turnaround", "1e300"},
            "veltar-sim: --turnaround 1e300: needs milliseconds from 0 to 60000\n"},
        {{"--noise", "2=-1"},
            "veltar-sim: --noise 2=-1: needs CH=MICROVOLTS with CH 1 or 2 and MICROVOLTS from 0 "
            "to 10000, or CH=table\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> arguments = c.arguments;
        // A valid --port goes first, so only the bad number can be what stops the program.
        arguments.insert(arguments.begin(), {"--port", "COM4"});
        EXPECT_EQ(SimProgram(arguments, {false, {}, errors.string()}).Wait(), 2);
        EXPECT_EQ(FileText(errors), c.line);
        EXPECT_FALSE(std::filesystem::exists(home.PortDirectory() / "COM4"));
    }
}

TEST(SimProgramTest, QuitOnStandardInputEndsItLikeASignal)
{
    if (!veltar::sim::PseudoTerminalAvailable())
        GTEST_SKIP() << "no pseudo-terminal can be had here";
    veltar::testing::TempConfigHome home;
    const auto entry = home.PortDirectory() / "COM4";
    const auto errors = home.Path() / "err.txt";
    SimProgram program({"--port", "COM4", "--voltage", "1=0.5"}, {true, {}, errors.string()});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(entry); }));
    // A refused runtime word is said and leaves the program running.
    program.Type("voltage 1=inf");
    program.Type("turnaround nan");
    // Waits for the second message, so both lines are in the file before it is compared.
    ASSERT_TRUE(WaitFor([&] { return FileText(errors).find("turnaround") != std::string::npos; }));
    EXPECT_EQ(FileText(errors),
        "veltar-sim: voltage 1=inf: needs CH=VOLTS with CH 1 or 2 and VOLTS from -5 to 5, or "
        "CH=drift\n"
        "veltar-sim: turnaround nan: needs milliseconds from 0 to 60000\n");
    EXPECT_TRUE(program.Running());

    program.Type("quit");
    ASSERT_TRUE(WaitFor([&] { return !program.Running(); })) << "quit did not end the program";
    // After quit the port entry is gone, just as after a signal.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(entry)));
}

TEST(SimProgramTest, PrintsItsSeedAndConvertsWithNoise)
{
    if (!veltar::sim::PseudoTerminalAvailable())
        GTEST_SKIP() << "no pseudo-terminal can be had here";
    veltar::testing::TempConfigHome home;
    const auto entry = home.PortDirectory() / "COM4";
    const auto output = home.Path() / "out.txt";
    {
        SimProgram program({"--port", "COM4", "--seed", "12345"}, {false, output.string(), {}});
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(entry); }));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 0);
        // rfind with position 0 only matches at the start: the output must begin with the seed
        // line.
        EXPECT_EQ(FileText(output).rfind("veltar-sim: seed 12345 ", 0), 0U) << FileText(output);
    }
    // Without --seed one is drawn, and said so that the run can be repeated.
    SimProgram program({"--port", "COM4", "--voltage", "1=0.5"}, {false, output.string(), {}});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(entry); }));
    // Waits until the output holds a " -> /dev/" line before checking which line came first.
    EXPECT_TRUE(WaitFor([&] { return FileText(output).find(" -> /dev/") != std::string::npos; }));
    EXPECT_EQ(FileText(output).rfind("veltar-sim: seed ", 0), 0U) << FileText(output);
    // The program converts with noise: at 15 Hz, 2.5 V and gain 1 codes
    // near 0x19999A but not all on it.
    RawClient client(std::filesystem::canonical(entry).string());
    std::set<std::uint32_t> codes;
    for (int i = 0; i < 4; ++i) {
        // 70 ms is longer than one 15 Hz period (about 66.7 ms), so each read sees a new
        // conversion.
        std::this_thread::sleep_for(70ms);
        client.Request(6);
        const auto reply = client.Reply(1000ms);
        ASSERT_TRUE(reply);
        const std::uint32_t code = reply->payload[1] | reply->payload[2] << 8U
            | std::uint32_t {reply->payload[3]} << 16U;
        // 0.5 V at gain 1 in the bipolar mode is 0x19999A. The codes must stay within 100 of that,
        // and the set must hold more than one distinct code.
        EXPECT_NEAR(static_cast<double>(code), 0x19999A, 100.0);
        codes.insert(code);
    }
    EXPECT_GT(codes.size(), 1U);
}

} // namespace
