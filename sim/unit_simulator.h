// UnitSimulator: the VELTAR-2T unit on a pseudo-terminal, for tests (run it in
// the test's own process) and for the program veltar-sim.
//
// Start() creates a pseudo-terminal, publishes its slave side in the port
// directory under the port name (COM1 -> /dev/pts/N, see wsp32/port_name.h)
// and answers request frames on its own thread until Stop() or destruction,
// which also remove the entry. Every request frame received is logged (see
// sim/frame_log.h for the line format) before it is answered.
//
// A simulator made in a program starts exact, as tests of exact codes need:
// no noise, and each channel read converts the input at that instant.
// BehaveAsConverter makes it convert at the output rate with the converter's
// typical noise, as veltar-sim does.
//
// Every setter and getter is thread-safe and takes effect from the next
// request on. Faults of the line (silence, garbage, pacing, turnaround, echo,
// vanishing) are the simulator's; faults of the content (statuses, wrong
// identity, fixed inputs) are passed to its UnitModel.
#pragma once

#include "frame_codec.h"
#include "port_link.h"
#include "pseudo_terminal.h"
#include "unit_model.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace veltar::sim {

// Faults drawn at random for each request, each with its own probability
// (0 to 1), from a generator seeded with `seed` (nothing: the simulator's own
// seed) so that a run repeats.
struct RandomFaults
{
    double silence = 0.0; // no reply at all
    double status = 0.0; // a status from 1 to 255 in place of the true one
    double wrongEcho = 0.0; // the reply echoes another command
    double garbage = 0.0; // noise bytes before and after the reply
    std::optional<std::uint32_t> seed;
};

// One request frame as the simulator received it.
struct ReceivedFrame
{
    std::uint8_t addr = 0;
    std::uint8_t cmd = 0;
    std::vector<std::uint8_t> payload;
};

class UnitSimulator
{
public:
    // One byte on a 19200-baud 8N1 line: 10 bit times.
    static constexpr std::chrono::nanoseconds kByteTime {520833};
    // Frames kept in memory for Log and Frames unless SetLogCapacity says
    // otherwise; the log file gets every frame.
    static constexpr std::size_t kDefaultLogCapacity = 1000;
    // Seconds since the unit was switched on, for the drifting inputs and
    // the converter's timing.
    using TimeSource = std::function<double()>;

    explicit UnitSimulator(std::string portName = "COM1");
    ~UnitSimulator();
    UnitSimulator(const UnitSimulator &) = delete;
    UnitSimulator &operator=(const UnitSimulator &) = delete;

    // Creates the pseudo-terminal and the port entry and starts answering;
    // fails when either cannot be had.
    Result<void> Start();
    // Stops answering, closes the pseudo-terminal and removes the entry.
    void Stop();

    const std::string &PortName() const { return portName_; }
    // The slave device that the port entry points at; empty while vanished.
    std::string DevicePath() const;
    bool IsPresent() const;

    // ---- faults of the line
    // No reply to any request.
    void SetSilent(bool silent);
    // Noise before and after each reply: bytes other than the reply start
    // byte, and a false start with an oversized LEN ahead of the reply.
    void SetGarbage(bool garbage);
    // Replies echo command + 1 instead of the command they answer.
    void SetWrongEcho(bool wrongEcho);
    // Sends each request back as received before answering, as a line that
    // hears itself does.
    void SetEchoRequests(bool echo);
    // 19200-baud wire time: a request is held for its bytes' time on the line
    // before it is answered, and reply bytes leave one per byte time.
    void SetPacing(bool pacing);
    // Time between the end of a request and the start of its reply.
    void SetTurnaround(std::chrono::microseconds delay);
    // Answers the next request with exactly these bytes in place of its reply
    // (pacing and turnaround still apply). Queued overrides are used in turn.
    void QueueReplyOverride(std::vector<std::uint8_t> bytes);
    // Random faults; all probabilities 0 (the default) switches them off.
    void SetRandomFaults(const RandomFaults &faults);
    // The device vanishes: the pseudo-terminal is closed (the client sees a
    // hang-up) and the port entry removed. Returns when done.
    void Vanish();
    // Comes back under the same port name on a new pseudo-terminal; fails
    // when that cannot be had.
    Result<void> Reappear();
    // The unit's own address; it answers only frames addressed to it.
    void SetAddress(std::uint8_t address);

    // ---- faults and inputs of the unit
    // Status byte for replies to `cmd` (0 restores normal answers).
    void SetStatus(std::uint8_t cmd, std::uint8_t status);
    void ClearStatuses();
    void SetIdentity(const std::string &identity);
    void SetInputVoltage(int channel, std::optional<double> volts);
    void SetTemperature(std::optional<double> celsius);
    void SetThermometerReply(std::optional<std::array<std::uint8_t, 4>> bytes);
    // How much channel 1 or 2's input follows the temperature, in microvolts
    // per degree away from 25 degrees.
    void SetTempco(int channel, double microvoltsPerDegree);

    // ---- the converter (sim/converter.h)
    // Conversions at the output rate with the typical noise of the gain and
    // rate on both channels.
    void BehaveAsConverter();
    // On: conversions at the output rate, a read returns the latest. Off
    // (the default): each read converts anew.
    void SetTimedConversions(bool timed);
    // RMS noise of channel 1 or 2 in microvolts at the input; nothing: the
    // typical noise (noise_table.h). 0 by default.
    void SetNoise(int channel, std::optional<double> microvolts);
    // Fixes every random draw: noise, the drifting inputs' phases and the
    // random faults unless they carry a seed of their own. 1 by default.
    void SetSeed(std::uint64_t seed);
    std::uint64_t Seed() const;
    // Where time comes from (tests advance their own); nothing: the steady
    // clock since construction. Called with the simulator's lock held: it
    // must not call back into the simulator.
    void SetTimeSource(TimeSource source);

    // ---- what happened
    // The configuration in effect (0, 0, 0 until command 4 sets it).
    UnitConfig Configuration() const;
    // The payload of the last well-formed command 4 received, whatever it
    // was answered.
    std::optional<UnitConfig> LastConfigurationReceived() const;
    // The code last answered for channel 1 or 2.
    std::uint32_t LastCode(int channel) const;
    // Thermometer bytes 1 to 4 last answered.
    std::array<std::uint8_t, 4> LastThermometer() const;
    // The frame bytes of the last reply sent, without noise or echo.
    std::vector<std::uint8_t> LastReply() const;
    // One line per request frame received, oldest first: the latest
    // frames, as many as the log capacity.
    std::vector<std::string> Log() const;
    std::vector<ReceivedFrame> Frames() const;
    void ClearLog();
    // How many frames Log and Frames keep (0: none); the oldest go first.
    void SetLogCapacity(std::size_t frames);
    // Frames received since start or ClearLog, whether kept or not.
    std::size_t FramesReceived() const;
    // Also appends each log line to `path` (empty: stops); fails when the
    // file cannot be opened.
    Result<void> SetLogFile(const std::string &path);
    // How many replies (overrides included) have been sent in full.
    std::size_t RepliesSent() const;
    // Waits until at least `count` frames have been received since start or
    // ClearLog.
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct LineFaults
    {
        bool silent = false;
        bool garbage = false;
        bool wrongEcho = false;
        bool echoRequests = false;
        bool pacing = false;
        std::chrono::microseconds turnaround {0};
        std::uint8_t address = 0;
    };
    using Clock = std::chrono::steady_clock;

    void Run();
    void Wake();
    bool ServeControl(std::unique_lock<std::mutex> &lock);
    Result<void> OpenDevice();
    void CloseDevice();
    void ReadRequests();
    void HandleRequest(const wsp32::Frame &request, Clock::time_point arrival);
    std::vector<std::uint8_t> BuildReply(const wsp32::Frame &request, LineFaults &faults);
    void KeepFrame(const wsp32::Frame &request, const std::string &line);
    double Seconds() const;
    void AppendGarbage(std::vector<std::uint8_t> &bytes, bool withFalseStart);
    bool WaitUntil(Clock::time_point deadline);
    bool WriteBytes(const std::vector<std::uint8_t> &bytes, bool paced);

    const std::string portName_;
    const Clock::time_point switchedOn_ = Clock::now();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    // Guarded by mutex_.
    UnitModel model_;
    LineFaults faults_;
    RandomFaults random_;
    std::mt19937 rng_ {1};
    std::deque<std::vector<std::uint8_t>> overrides_;
    std::deque<std::string> log_;
    std::deque<ReceivedFrame> frames_;
    std::size_t logCapacity_ = kDefaultLogCapacity;
    std::size_t framesReceived_ = 0;
    std::uint64_t seed_ = 1;
    TimeSource timeSource_;
    std::ofstream logFile_;
    std::vector<std::uint8_t> lastReply_;
    std::size_t repliesSent_ = 0;
    bool running_ = false;
    bool stopRequested_ = false;
    bool vanishRequested_ = false;
    bool reappearRequested_ = false;
    Result<void> reappearResult_;
    std::string devicePath_;

    // Owned by the thread while it runs.
    PseudoTerminal terminal_;
    PortLink link_;
    wsp32::FrameDecoder decoder_ {wsp32::kRequestStart, wsp32::kMaxRequestPayload};
    std::array<int, 2> wakePipe_ {-1, -1};
    std::thread thread_;
};

} // namespace veltar::sim
