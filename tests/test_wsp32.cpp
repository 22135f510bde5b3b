// libwsp32 against the unit simulator over a real pseudo-terminal.
#include "child_process.h"
#include "simulator_fixture.h"
#include "wsp32.h"

#include "frame_codec.h"

#include <QCoreApplication>
#include <QSerialPort>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Ports far above any /dev/ttyS device, so that a test whose simulator has
// vanished never falls back to a real serial port of the machine.
constexpr const char *kPort = "COM200";
// A second unit, for tests that need a port other than the one the library has open.
constexpr const char *kOtherPort = "COM201";

// Turns a duration into fractional milliseconds, so the time checks can compare against plain
// numbers such as 150 or 1000.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time used by the calling thread alone, unlike wall time, so it tells a call that sleeps from
// one that spins. For example, 2 s and 500000000 ns give 2000 + 500 = 2500 ms.
double ThreadCpuMilliseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// What one RxFrame call gave, with the receive buffer inside a larger block
// whose bytes past the 16 of RxData must never change.
struct Received
{
    bool ok = false;
    // Each header byte starts at 0xEE, so any write by RxFrame shows.
    std::uint8_t h1 = 0xEE, h2 = 0xEE, h3 = 0xEE;
    // RxData gets 16 slots; the other 16 bytes are a guard that shows a receive writing too far.
    std::array<std::uint8_t, 32> block {};

    // Fills the whole block with the same 0xEE mark as the headers.
    Received() { block.fill(0xEE); }
    // This is only meaningful after a successful receive, where h3 is the reply's payload length.
    Bytes Payload() const { return {block.begin(), block.begin() + h3}; }
    // Bytes 16 to 31 lie past the 16 that RxData may take, so any change there means the receive
    // wrote beyond its buffer.
    bool TailUntouched() const
    {
        return std::all_of(block.begin() + 16, block.end(), [](auto b) { return b == 0xEE; });
    }
    // A failed receive must leave all three headers and all 32 bytes just as the constructor set
    // them.
    bool Untouched() const
    {
        return h1 == 0xEE && h2 == 0xEE && h3 == 0xEE
            && std::all_of(block.begin(), block.end(), [](auto b) { return b == 0xEE; });
    }
};

Received Receive(int wait = 200)
{
    Received r;
    // The wait is in milliseconds, 200 by default, as the timing tests show.
    r.ok = RxFrame(wait, &r.h1, &r.h2, &r.h3, r.block.data());
    return r;
}

Received Exchange(std::uint8_t cmd, const Bytes &payload = {})
{
    // Every request passes a 15-byte data block. The payload fills its front and zeros fill the
    // rest, so {0x40, 0x01, 0x0B} goes out as LEN 3 followed by those bytes and twelve zeros.
    Bytes data(15, 0);
    std::copy(payload.begin(), payload.end(), data.begin());
    TxFrame(0, cmd, static_cast<unsigned char>(payload.size()), data.data());
    return Receive();
}

Bytes ReplyFrame(std::uint8_t cmd, const Bytes &payload)
{
    // Builds the bytes a unit would send for a reply, so tests can hand the simulator whole
    // frames, good or spoiled, in place of its own answer.
    const auto frame = wsp32::EncodeFrame(wsp32::kReplyStart, 0, cmd, payload);
    return {frame->Bytes().begin(), frame->Bytes().end()};
}

class Wsp32Test : public veltar::testing::SimulatorFixture
{
protected:
    std::string PortName() const override { return kPort; }
    // Closing before the base tear-down leaves no port open in the library for whatever test runs
    // next.
    void TearDown() override
    {
        CloseCOM();
        SimulatorFixture::TearDown();
    }
    // Opens the simulator's port at 19200 baud.
    void Open() { ASSERT_TRUE(OpenCOM(kPort, 19200)); }
    // Sends the identity request and waits until its reply lies unread in the port.
    void RequestIdentityAndLetTheReplyArrive()
    {
        // Command 3 is the identity request, whose reply is the product string.
        ASSERT_TRUE(TxFrame(0, 3, 0, Bytes(15).data()));
        const auto until = Clock::now() + 2s;
        // Polls every millisecond for up to 2 s until the simulator has written a reply.
        while (simulator().RepliesSent() < 1 && Clock::now() < until)
            std::this_thread::sleep_for(1ms);
        // The extra 20 ms gives the written bytes time to cross the pseudo-terminal and wait in
        // the port.
        std::this_thread::sleep_for(20ms);
    }
};

TEST_F(Wsp32Test, EachCommandIsAnswered)
{
    Open();
    simulator().SetInputVoltage(1, 1.25);
    simulator().SetInputVoltage(2, -1.25);
    simulator().SetThermometerReply(std::array<std::uint8_t, 4> {0x33, 0x00, 0x0C, 0x10});

    struct Case
    {
        std::uint8_t cmd;
        Bytes request;
        Bytes reply;
        const char *logLine;
    };
    // The cases run in order and share the unit's state. The three-byte command 4 changes how the
    // later commands 6 and 7 read, so moving a case changes its expected reply.
    const Case cases[] = {
        {3, {}, {'V', 'E', 'L', 'T', 'A', 'R', '-', '2', 'T', ' ', 'V', '1', '.', '0'},
            "cmd=3 len=0 data="},
        {4, {0x00, 0x00, 0x00}, {0}, "cmd=4 len=3 data=00 00 00"},
        {6, {}, {0, 0x00, 0x00, 0x40}, "cmd=6 len=0 data="}, // +1.25 V bipolar, gain 1
        {7, {}, {0, 0x00, 0x00, 0xC0}, "cmd=7 len=0 data="}, // -1.25 V
        {8, {}, {0, 0x33, 0x00, 0x0C, 0x10}, "cmd=8 len=0 data="},
        {4, {0x40, 0x01, 0x0B}, {0}, "cmd=4 len=3 data=40 01 0B"},
        {6, {}, {0, 0xFF, 0xFF, 0xFF}, "cmd=6 len=0 data="}, // unipolar, gain 2: full scale
        {7, {}, {0, 0x00, 0x00, 0x00}, "cmd=7 len=0 data="}, // negative input, unipolar
        {4, {0x40}, {4}, "cmd=4 len=1 data=40"},
        {9, {}, {1}, "cmd=9 len=0 data="},
    };
    for (const Case &c : cases) {
        // The log line names the failing case and is also the text the simulator must have logged
        // for the request.
        SCOPED_TRACE(c.logLine);
        const Received r = Exchange(c.cmd, c.request);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.h1, 0);
        // A reply carries the request's command back in its second header byte.
        EXPECT_EQ(r.h2, c.cmd);
        EXPECT_EQ(r.Payload(), c.reply);
        EXPECT_TRUE(r.TailUntouched());
        // This proves the request reached the unit with exactly the length and data bytes given.
        EXPECT_EQ(simulator().Log().back(), c.logLine);
        // The receive sleeps through the reply it expects: never one longer
        // than the unit gives, or it would look for the reply too late.
        EXPECT_LE(wsp32::ReplySize(c.cmd), wsp32::kFrameOverhead + c.reply.size());
    }
    // The configuration is the one from the three-byte request. The later one-byte command 4 did
    // not change it.
    EXPECT_EQ(simulator().Configuration(), (veltar::sim::UnitConfig {0x40, 0x01, 0x0B}));
}

TEST_F(Wsp32Test, SilentUnitTimesOutAndLeavesEverythingUntouched)
{
    Open();
    simulator().SetSilent(true);
    ASSERT_TRUE(TxFrame(0, 6, 0, Bytes(15).data()));
    const auto start = Clock::now();
    const Received r = Receive(200);
    // With a 200 ms wait, at least 150 ms shows the receive really waited, and at most 1000 ms
    // shows it did not hang.
    const double elapsed = Milliseconds(Clock::now() - start);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.Untouched());
    EXPECT_GE(elapsed, 150);
    EXPECT_LE(elapsed, 1000);
}

TEST_F(Wsp32Test, ReturnsWithTheReplyNotAtTheEndOfTheWait)
{
    Open();
    // The unit answers 30 ms after the request. A receive given 5000 ms must return once the reply
    // is whole, well before 2500 ms.
    simulator().SetTurnaround(30ms);
    ASSERT_TRUE(TxFrame(0, 3, 0, Bytes(15).data()));
    const auto start = Clock::now();
    const Received r = Receive(5000);
    EXPECT_TRUE(r.ok);
    EXPECT_LT(Milliseconds(Clock::now() - start), 2500);
}

TEST_F(Wsp32Test, EchoedRequestIsNotTakenForAReply)
{
    Open();
    // The simulator sends each request back as it arrives. With silent also set, that echo is the
    // only thing in the port.
    simulator().SetEchoRequests(true);
    simulator().SetSilent(true);
    // The request carries reply start bytes too; still no reply is read.
    EXPECT_FALSE(Exchange(4, {0x5A, 0x5A, 0x5A}).ok);

    simulator().SetSilent(false);
    // With replies on, the real reply follows the echo and is the one returned, with the one-byte
    // payload {0}.
    const Received r = Exchange(4, {0x5A, 0x00, 0x00});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.h2, 4);
    EXPECT_EQ(r.Payload(), Bytes {0});
}

TEST_F(Wsp32Test, NoiseAroundRepliesIsSkipped)
{
    Open();
    simulator().SetGarbage(true);
    // Commands 6 and 7 alternate for twenty rounds, and each reply keeps its 4-byte payload
    // despite the noise.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const std::uint8_t cmd = i % 2 == 0 ? 6 : 7;
        const Received r = Exchange(cmd);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.h2, cmd);
        EXPECT_EQ(r.h3, 4);
    }
}

TEST_F(Wsp32Test, BadRepliesAreSkippedAndNeverOverrunTheBuffer)
{
    Open();
    // This is a hand-built frame of start byte, 0, command 3 and LEN 17, with 17 filler bytes. LEN
    // 17 is one more than RxData can hold.
    Bytes oversized = {wsp32::kReplyStart, 0, 3, 17};
    oversized.resize(4 + 17, 'x');
    // The CRC covers everything after the start byte and goes out low byte first, so only the
    // length can make this frame wrong.
    const std::uint16_t crc = wsp32::Crc16Modbus({oversized.data() + 1, oversized.size() - 1});
    oversized.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    oversized.push_back(static_cast<std::uint8_t>(crc >> 8));
    Bytes badCrc = ReplyFrame(6, {0, 1, 2, 3});
    // Flipping every bit of the last byte spoils the CRC and leaves the rest intact.
    badCrc.back() ^= 0xFF;
    // Sixteen payload bytes exactly fill RxData, the largest reply that must still be accepted.
    const Bytes full = ReplyFrame(3, Bytes(16, 'F'));
    const Bytes good = ReplyFrame(6, {0, 0x56, 0x34, 0x12});

    struct Case
    {
        const char *what;
        Bytes bytes;
        bool ok;
        Bytes payload;
    };
    // Each case feeds raw bytes in place of the unit's answer. A failure must write nothing, and a
    // good frame after a bad one must still be found.
    const Case cases[] = {
        {"LEN 17 with a matching CRC", oversized, false, {}},
        {"LEN 17, then a good reply",
            [&] {
                Bytes b = oversized;
                b.insert(b.end(), good.begin(), good.end());
                return b;
            }(),
            true, {0, 0x56, 0x34, 0x12}},
        {"bad CRC", badCrc, false, {}},
        {"torn reply", Bytes(good.begin(), good.begin() + 7), false, {}},
        {"sixteen payload bytes", full, true, Bytes(16, 'F')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The simulator answers the next request with these bytes instead of its own reply, so the
        // command sent does not matter.
        simulator().QueueReplyOverride(c.bytes);
        ASSERT_TRUE(TxFrame(0, 6, 0, Bytes(15).data()));
        const Received r = Receive(200);
        EXPECT_EQ(r.ok, c.ok);
        // No case may write past the 16 bytes of RxData, whether it succeeds or not.
        EXPECT_TRUE(r.TailUntouched());
        if (c.ok)
            EXPECT_EQ(r.Payload(), c.payload);
        else
            EXPECT_TRUE(r.Untouched());
    }
}

TEST_F(Wsp32Test, WhatFollowsAReplyStaysUnreadForTheNextReceive)
{
    Open();
    // Both frames arrive at once.
    Bytes two = ReplyFrame(6, {0, 0x56, 0x34, 0x12});
    const Bytes second = ReplyFrame(7, {0, 0x01, 0x02, 0x03});
    two.insert(two.end(), second.begin(), second.end());
    // Both frames go out in one write, so a single read may take both.
    simulator().QueueReplyOverride(two);
    ASSERT_TRUE(TxFrame(0, 6, 0, Bytes(15).data()));
    const Received first = Receive(200);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.h2, 6);
    // No request comes in between, so the second frame must come from what the first receive left
    // unread.
    const Received next = Receive(200);
    ASSERT_TRUE(next.ok);
    EXPECT_EQ(next.h2, 7);
    EXPECT_EQ(next.Payload(), (Bytes {0, 0x01, 0x02, 0x03}));
}

TEST_F(Wsp32Test, BytesReadPastAShortReplyAreKeptForTheNextReceiveOnly)
{
    // The identity's reply is 20 bytes, so its first read may take more than
    // a shorter reply: the frame behind it must come whole from the next
    // receive, and a new request must discard it.
    Bytes two = ReplyFrame(4, {0x01});
    const Bytes second = ReplyFrame(7, {0, 0x01, 0x02, 0x03});
    two.insert(two.end(), second.begin(), second.end());
    Open();
    // Two passes: the second frame is taken by a plain receive, or a new request comes first and
    // must discard it.
    for (const bool sendAgain : {false, true}) {
        SCOPED_TRACE(sendAgain ? "a new request in between" : "received next");
        // The override is queued again in each pass because every request consumes one.
        simulator().QueueReplyOverride(two);
        ASSERT_TRUE(TxFrame(0, 3, 0, Bytes(15).data()));
        const Received first = Receive(200);
        ASSERT_TRUE(first.ok);
        // The receive returns the command-4 frame although command 3 was sent: the reply's command
        // is not checked against the request.
        EXPECT_EQ(first.h2, 4);
        EXPECT_EQ(first.Payload(), (Bytes {0x01}));
        const Received next = sendAgain ? Exchange(7) : Receive(200);
        ASSERT_TRUE(next.ok);
        EXPECT_EQ(next.h2, 7);
        // The queued payload may come back only without a new request. After command 7 is sent,
        // the simulator's own reply to it is read instead.
        EXPECT_EQ(next.Payload() == (Bytes {0, 0x01, 0x02, 0x03}), !sendAgain);
    }
}

TEST_F(Wsp32Test, SendingDiscardsALateReply)
{
    Open();
    // The identity reply arrives and is never read.
    ASSERT_NO_FATAL_FAILURE(RequestIdentityAndLetTheReplyArrive());
    // The send must drop the stale identity reply, or this receive would return command 3's answer
    // instead of command 7's.
    const Received r = Exchange(7);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.h2, 7);
}

TEST_F(Wsp32Test, PurgeDiscardsWhatWasReceived)
{
    Open();
    ASSERT_NO_FATAL_FAILURE(RequestIdentityAndLetTheReplyArrive());
    // The purge drops the unread identity reply, so the 100 ms receive that follows finds nothing.
    EXPECT_TRUE(PurgeCOM());
    EXPECT_FALSE(Receive(100).ok);
}

TEST_F(Wsp32Test, VanishingDeviceFailsCleanlyAndIsReopenedWhenItReturns)
{
    Open();
    ASSERT_TRUE(Exchange(3).ok);
    // Between Vanish and Reappear, the device behind the port is gone.
    simulator().Vanish();

    const double cpuBefore = ThreadCpuMilliseconds();
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(PurgeCOM());
        EXPECT_FALSE(TxFrame(0, 6, 0, Bytes(15).data()));
        // Each failed receive must also leave the caller's headers and buffer unwritten.
        EXPECT_TRUE(Receive(200).Untouched());
    }
    EXPECT_FALSE(AccessCOM(kPort));
    // Failing calls neither spin nor wait out their time for a device that is gone.
    EXPECT_LT(ThreadCpuMilliseconds() - cpuBefore, 200);
    // The bound is five receive waits of 200 ms plus 500 ms of margin. Any call that blocks for
    // longer breaks it.
    EXPECT_LT(Milliseconds(Clock::now() - start), 5 * 200 + 500);

    // The following checks show that AccessCOM, PurgeCOM and an exchange all work again once the
    // entry is back.
    ASSERT_TRUE(simulator().Reappear());
    EXPECT_TRUE(AccessCOM(kPort));
    ASSERT_TRUE(PurgeCOM());
    const Received r = Exchange(3);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.h2, 3);
}

TEST_F(Wsp32Test, SendAloneReopensAReturnedDevice)
{
    Open();
    ASSERT_TRUE(Exchange(6).ok);
    simulator().Vanish();
    // The device comes back before any call has run, so the library still holds a descriptor for
    // the device as it was.
    ASSERT_TRUE(simulator().Reappear());
    // No call saw the device gone; the send notices and reopens.
    const Received r = Exchange(7);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.h2, 7);
}

// A mapped port whose entry vanishes must not fall back to the machine's own
// /dev/ttyS<n-1> and stay there: the link has to find the unit again when the
// entry returns.
class Wsp32FallbackTest : public Wsp32Test
{
protected:
    // COM1 is the one name whose fallback, /dev/ttyS0, can exist on a test machine.
    std::string PortName() const override { return "COM1"; }
};

TEST_F(Wsp32FallbackTest, VanishedMappedPortIsNotReplacedByTheFallbackDevice)
{
    // Without /dev/ttyS0 there is nothing to fall back to, and the test would prove nothing.
    if (access("/dev/ttyS0", F_OK) != 0)
        GTEST_SKIP() << "no /dev/ttyS0 on this machine to fall back to";
    ASSERT_TRUE(OpenCOM("COM1", 19200));
    ASSERT_TRUE(Exchange(3).ok);
    simulator().Vanish();
    // While the mapped entry is gone, calls must fail rather than talk to /dev/ttyS0.
    EXPECT_FALSE(PurgeCOM());
    EXPECT_FALSE(TxFrame(0, 3, 0, Bytes(15).data()));

    ASSERT_TRUE(simulator().Reappear());
    // The purge must find the simulator again through the returned entry.
    ASSERT_TRUE(PurgeCOM());
    const Received r = Exchange(3);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.h2, 3);
}

TEST_F(Wsp32Test, NothingReopensAfterClose)
{
    Open();
    simulator().Vanish();
    // The port is closed while its device is gone, so nothing remains that could be reopened.
    CloseCOM();
    ASSERT_TRUE(simulator().Reappear());
    EXPECT_FALSE(PurgeCOM());
    EXPECT_FALSE(TxFrame(0, 6, 0, Bytes(15).data()));
    EXPECT_TRUE(Receive(50).Untouched());
    // A second close succeeds even with no port open.
    EXPECT_TRUE(CloseCOM()); // harmless twice
}

TEST_F(Wsp32Test, OpeningTheOpenPortAgainKeepsItWorking)
{
    Open();
    // Opening the same port twice in a row must leave it usable.
    Open();
    EXPECT_TRUE(AccessCOM(kPort));
    ASSERT_TRUE(Exchange(3).ok);
}

TEST_F(Wsp32Test, OpenPortIsHeldExclusively)
{
    Open();
    QSerialPort other;
    // Opens the simulator's device node directly, not through the library.
    other.setPortName(QString::fromStdString(simulator().DevicePath()));
    // While the library holds the port, another open of the same device fails.
    EXPECT_FALSE(other.open(QIODevice::ReadWrite));
    // Asking about the open port does not disturb it.
    EXPECT_TRUE(AccessCOM(kPort));
    EXPECT_TRUE(Exchange(6).ok);
}

TEST_F(Wsp32Test, LineSettingsAreSetOnOpenWhateverWasLeft)
{
    const std::string device = simulator().DevicePath();
    // A second descriptor on the same terminal, used to set and then read its line settings around
    // the library's open.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios cooked {};
    ASSERT_EQ(tcgetattr(fd, &cooked), 0);
    // Before the open, the line gets settings that translate, strip or stop on bytes, plus 7 data
    // bits with parity at 9600 baud.
    cooked.c_iflag |= ICRNL | IXON | IXOFF | ISTRIP;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_cflag = (cooked.c_cflag & ~CSIZE) | CS7 | PARENB;
    cfsetispeed(&cooked, B9600);
    cfsetospeed(&cooked, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &cooked), 0);

    Open();
    termios now {};
    ASSERT_EQ(tcgetattr(fd, &now), 0);
    ::close(fd);
    // After Open the line must be raw at 19200 baud, 8 data bits, no parity, one stop bit and no
    // flow control, whatever was set before.
    EXPECT_EQ(cfgetospeed(&now), B19200);
    EXPECT_EQ(now.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(now.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0U);
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP | INLCR | IGNCR), 0U);
    EXPECT_EQ(now.c_oflag & OPOST, 0U);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0U);

    // Every byte value passes both ways unchanged.
    const Bytes awkward = {0x0D, 0x0A, 0x11, 0x13, 0x03, 0x7F, 0xFF, 0x00, 0x1A, 0x04};
    // These bytes travel from the unit to the library as the identity string. The command-4
    // request below then carries some of them back to the unit.
    simulator().SetIdentity(std::string(awkward.begin(), awkward.end()));
    const Received identity = Exchange(3);
    ASSERT_TRUE(identity.ok);
    EXPECT_EQ(identity.Payload(), awkward);
    ASSERT_TRUE(Exchange(4, {0x0D, 0x11, 0x13}).ok);
    EXPECT_EQ(simulator().Log().back(), "cmd=4 len=3 data=0D 11 13");
}

TEST_F(Wsp32Test, ProbingAnotherDeviceChangesNothingOnIt)
{
    // A second simulator whose settings the library's probe must leave alone.
    veltar::sim::UnitSimulator other(kOtherPort);
    const auto started = other.Start();
    ASSERT_TRUE(started) << started.Message();
    const int fd = ::open(other.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios odd {};
    tcgetattr(fd, &odd);
    // Echo, canonical mode and 1200 baud are settings the library's own open would change.
    odd.c_lflag |= ECHO | ICANON;
    cfsetospeed(&odd, B1200);
    tcsetattr(fd, TCSANOW, &odd);

    Open();
    // Asking about a port must not apply line settings to it. The baud rate and local modes read
    // afterwards show none were applied.
    EXPECT_TRUE(AccessCOM(kOtherPort));
    termios after {};
    tcgetattr(fd, &after);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&after), B1200);
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
    EXPECT_TRUE(Exchange(6).ok); // the open port is still ours
}

TEST_F(Wsp32Test, MalformedNamesAreRefusedEvenWhenMapped)
{
    const char *names[] = {"COM0", "COM01", "com1", "Com1", "COM256", "COM1000", "COM", "COM 1",
        "COM1 ", "COM-1", "COM+1", "COMx", ""};
    const auto directory = configHome().PortDirectory();
    for (const char *name : names) {
        SCOPED_TRACE(name);
        // A symlink is made for each name that can be a file name, so a refusal must come from the
        // name check and not from a missing entry. Errors are ignored because an entry may already
        // exist.
        if (*name != '\0' && std::string(name).find('/') == std::string::npos) {
            std::error_code ignored;
            std::filesystem::create_symlink(simulator().DevicePath(), directory / name, ignored);
        }
        EXPECT_FALSE(AccessCOM(name));
        EXPECT_FALSE(OpenCOM(name, 19200));
        // No earlier Open ran in this test, so the send fails because nothing is open.
        EXPECT_FALSE(TxFrame(0, 3, 0, Bytes(15).data())); // nothing was opened
    }
    const std::string path = simulator().DevicePath();
    // A full device path is refused as well, as is a null name.
    EXPECT_FALSE(AccessCOM(path.c_str()));
    EXPECT_FALSE(OpenCOM(path.c_str(), 19200));
    EXPECT_FALSE(AccessCOM(nullptr));
    EXPECT_FALSE(OpenCOM(nullptr, 19200));
}

// Holds a terminal for exclusive use in another process, as another program
// holding the port does, until the object goes.
class ExclusiveHolder
{
public:
    // Two pipes link parent and child. The child reports through ready whether it got the
    // exclusive hold, and waits on release until the parent closes its end.
    explicit ExclusiveHolder(const std::string &device)
    {
        std::array<int, 2> ready {-1, -1};
        std::array<int, 2> release {-1, -1};
        // If a pipe cannot be made, no child is started and Held stays false.
        if (::pipe(ready.data()) != 0 || ::pipe(release.data()) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            // Plain system calls only: the parent has threads.
            ::close(ready[0]);
            ::close(release[1]);
            // O_NONBLOCK keeps the open from waiting on the line's modem signals.
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            const char held = fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 ? 'y' : 'n';
            // The child writes 'y' only if both the open and TIOCEXCL succeeded.
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
            char ignored = 0;
            // The read returns when the parent closes its write end, so the hold lasts until the
            // destructor.
            [[maybe_unused]] const ssize_t waited = ::read(release[0], &ignored, 1);
            // As such a program gives the port up: the mode belongs to the
            // terminal and would outlive this descriptor.
            ::ioctl(fd, TIOCNXCL);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 'n';
        // The read blocks until the child reports, so the hold is in place when the constructor
        // returns. A child that exits without writing makes the read return 0, so Held is false.
        held_ = child_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    // Closing release first ends the child's wait. Waiting on the child before that would block
    // forever.
    ~ExclusiveHolder()
    {
        if (release_ >= 0)
            ::close(release_);
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
    }
    ExclusiveHolder(const ExclusiveHolder &) = delete;
    ExclusiveHolder &operator=(const ExclusiveHolder &) = delete;

    bool Held() const { return held_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// Why a port cannot be opened, found on real device nodes.
TEST_F(Wsp32Test, PortStateTellsWhyAPortCannotBeOpened)
{
    EXPECT_EQ(PortStateCOM(kPort), WSP32_PORT_OPENABLE);
    Open();
    // Being open in this process still counts as openable.
    EXPECT_EQ(PortStateCOM(kPort), WSP32_PORT_OPENABLE) << "the open port is ours to use";

    // No entry in the port directory, and no /dev/ttyS201 to fall back to.
    ASSERT_FALSE(std::filesystem::exists("/dev/ttyS201"));
    EXPECT_EQ(PortStateCOM("COM202"), WSP32_PORT_ABSENT);
    // An entry whose device is gone (an adapter unplugged).
    std::filesystem::create_symlink(
        configHome().Path() / "no-such-device", configHome().PortDirectory() / "COM203");
    EXPECT_EQ(PortStateCOM("COM203"), WSP32_PORT_ABSENT);
    EXPECT_FALSE(AccessCOM("COM203"));
    for (const char *malformed : {"COM0", "com1", ""})
        EXPECT_EQ(PortStateCOM(malformed), WSP32_PORT_ABSENT) << malformed;
    EXPECT_EQ(PortStateCOM(nullptr), WSP32_PORT_ABSENT);

    // Another port that nothing holds.
    veltar::sim::UnitSimulator other(kOtherPort);
    const auto started = other.Start();
    ASSERT_TRUE(started) << started.Message();
    EXPECT_EQ(PortStateCOM(kOtherPort), WSP32_PORT_OPENABLE);
    {
        // Held by another program, which even the superuser's open would pass by.
        ExclusiveHolder holder(other.DevicePath());
        ASSERT_TRUE(holder.Held());
        EXPECT_EQ(PortStateCOM(kOtherPort), WSP32_PORT_BUSY);
        EXPECT_FALSE(AccessCOM(kOtherPort));
    }
    EXPECT_EQ(PortStateCOM(kOtherPort), WSP32_PORT_OPENABLE) << "released";

    // A device this user may not open.
    ASSERT_EQ(::chmod(other.DevicePath().c_str(), 0), 0);
    veltar::testing::RunAsUnprivilegedUser({configHome().Path()}, [&] {
        EXPECT_EQ(PortStateCOM(kOtherPort), WSP32_PORT_DENIED);
        EXPECT_FALSE(AccessCOM(kOtherPort));
    });
    // None of the probes above may have touched the port the library has open.
    EXPECT_TRUE(Exchange(6).ok) << "the open port was disturbed";
}

TEST_F(Wsp32Test, AFailedOpenLeavesNoPortOpen)
{
    Open();
    // A failed open drops the port opened before it, so both the send and the receive fail.
    EXPECT_FALSE(OpenCOM("COM202", 19200)); // no entry, no /dev/ttyS201
    EXPECT_FALSE(TxFrame(0, 3, 0, Bytes(15).data()));
    EXPECT_TRUE(Receive(20).Untouched());
}

TEST_F(Wsp32Test, SendRefusesWhatNoRequestCarries)
{
    Open();
    const Bytes data(16, 0);
    // LEN 16 is refused because a request carries at most 15 data bytes, and null data with a
    // nonzero LEN is refused too.
    EXPECT_FALSE(TxFrame(0, 4, 16, data.data()));
    EXPECT_FALSE(TxFrame(0, 4, 3, nullptr));
    EXPECT_TRUE(TxFrame(0, 4, 15, data.data()));
    // LEN 15, the largest allowed, goes out and reaches the unit with all 15 bytes.
    EXPECT_EQ(simulator().WaitForFrames(1, 2s), true);
    EXPECT_EQ(simulator().Frames().back().payload.size(), 15U);
}

TEST(Wsp32WithoutPort, CallsFailAndTouchNothing)
{
    // Without the fixture, closing first makes sure the library holds no port, whatever ran
    // before.
    CloseCOM();
    EXPECT_TRUE(CloseCOM());
    EXPECT_FALSE(PurgeCOM());
    EXPECT_FALSE(TxFrame(0, 3, 0, Bytes(15).data()));
    EXPECT_TRUE(Receive(20).Untouched());
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The program calls the library from a Qt application's thread.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
