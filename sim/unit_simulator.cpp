/*
 * Runs an emulated unit on a pseudo-terminal. Start opens a wake-up pipe and the device, then a
 * worker thread (Run) polls the pipe and the terminal's master side, decodes request frames, logs
 * each one and answers it with bytes from BuildReply. Setters change shared state under mutex_.
 * Stop, Vanish and Reappear set a request flag, write to the pipe so that poll returns, and wait
 * on changed_ until the thread has served the flag in ServeControl. Pacing and turnaround waits
 * also sleep on changed_, so any of those requests cuts them short.
 */
#include "unit_simulator.h"

#include "frame_log.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace veltar::sim {

namespace {

constexpr std::uint8_t kIdentify = 3;
constexpr std::uint8_t kReplyStartByte = wsp32::kReplyStart;

// The seed of the random faults' generator drawn from the simulator's seed,
// all 64 bits of it counting.
std::uint32_t FaultSeed(std::uint64_t seed)
{
    // XORs the high half into the low half, so seeds that differ only in their upper 32 bits still
    // give different fault streams; seed 1 gives 1.
    return static_cast<std::uint32_t>(seed ^ (seed >> 32U));
}

void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    // Resetting to -1 makes a second call on the same descriptor do nothing.
    fd = -1;
}

} // namespace

UnitSimulator::UnitSimulator(std::string portName)
    : portName_(std::move(portName))
{ }

UnitSimulator::~UnitSimulator()
{
    Stop();
}

Result<void> UnitSimulator::Start()
{
    std::unique_lock lock(mutex_);
    // A second Start while running succeeds without starting another thread.
    if (running_)
        return {};
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0)
        return Fail("cannot create the wake-up pipe");
    // Non-blocking, so that Wake cannot block on a full pipe and Run's drain loop ends once the
    // pipe is empty; close-on-exec keeps the descriptors out of programs started with exec.
    for (const int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wakePipe_ = {fds[0], fds[1]};
    // On failure the pipe is closed again and running_ stays false, so a failed Start leaves
    // nothing open.
    if (auto opened = OpenDevice(); !opened) {
        CloseFd(wakePipe_[0]);
        CloseFd(wakePipe_[1]);
        return opened;
    }
    stopRequested_ = false;
    running_ = true;
    // The thread starts only after the flags are reset, so Run never sees a stale stop request.
    thread_ = std::thread(&UnitSimulator::Run, this);
    return {};
}

void UnitSimulator::Stop()
{
    {
        std::unique_lock lock(mutex_);
        if (!running_)
            return;
        stopRequested_ = true;
        changed_.notify_all();
    }
    // Wake and join run outside the lock because Run must take mutex_ to notice stopRequested_ and
    // return.
    Wake();
    thread_.join();
    // After join no other thread uses the terminal or the pipe, so they can be closed here.
    std::unique_lock lock(mutex_);
    CloseDevice();
    CloseFd(wakePipe_[0]);
    CloseFd(wakePipe_[1]);
    running_ = false;
    logFile_.close();
}

std::string UnitSimulator::DevicePath() const
{
    std::unique_lock lock(mutex_);
    return devicePath_;
}

bool UnitSimulator::IsPresent() const
{
    std::unique_lock lock(mutex_);
    return !devicePath_.empty();
}

void UnitSimulator::SetSilent(bool silent)
{
    std::unique_lock lock(mutex_);
    faults_.silent = silent;
}

void UnitSimulator::SetGarbage(bool garbage)
{
    std::unique_lock lock(mutex_);
    faults_.garbage = garbage;
}

void UnitSimulator::SetWrongEcho(bool wrongEcho)
{
    std::unique_lock lock(mutex_);
    faults_.wrongEcho = wrongEcho;
}

void UnitSimulator::SetEchoRequests(bool echo)
{
    std::unique_lock lock(mutex_);
    faults_.echoRequests = echo;
}

void UnitSimulator::SetPacing(bool pacing)
{
    std::unique_lock lock(mutex_);
    faults_.pacing = pacing;
}

void UnitSimulator::SetTurnaround(std::chrono::microseconds delay)
{
    std::unique_lock lock(mutex_);
    faults_.turnaround = delay;
}

void UnitSimulator::QueueReplyOverride(std::vector<std::uint8_t> bytes)
{
    std::unique_lock lock(mutex_);
    overrides_.push_back(std::move(bytes));
}

void UnitSimulator::SetRandomFaults(const RandomFaults &faults)
{
    std::unique_lock lock(mutex_);
    random_ = faults;
    // An explicit seed wins over one derived from the simulator's seed; each call restarts the
    // fault sequence from the beginning.
    rng_.seed(faults.seed.value_or(FaultSeed(seed_)));
}

void UnitSimulator::SetAddress(std::uint8_t address)
{
    std::unique_lock lock(mutex_);
    faults_.address = address;
}

void UnitSimulator::Vanish()
{
    std::unique_lock lock(mutex_);
    // With no thread running, nobody would clear vanishRequested_, so the device is closed here
    // directly.
    if (!running_) {
        CloseDevice();
        return;
    }
    vanishRequested_ = true;
    changed_.notify_all();
    Wake();
    // Blocks until Run's ServeControl has closed the device; the wait releases mutex_ so the
    // thread can take it.
    changed_.wait(lock, [this] { return !vanishRequested_; });
}

Result<void> UnitSimulator::Reappear()
{
    std::unique_lock lock(mutex_);
    if (!running_)
        return Fail("the simulator is not running");
    reappearRequested_ = true;
    changed_.notify_all();
    Wake();
    // The result of the OpenDevice call that the worker thread made.
    changed_.wait(lock, [this] { return !reappearRequested_; });
    return reappearResult_;
}

void UnitSimulator::SetStatus(std::uint8_t cmd, std::uint8_t status)
{
    std::unique_lock lock(mutex_);
    model_.SetStatus(cmd, status);
}

void UnitSimulator::ClearStatuses()
{
    std::unique_lock lock(mutex_);
    model_.ClearStatuses();
}

void UnitSimulator::SetIdentity(const std::string &identity)
{
    std::unique_lock lock(mutex_);
    model_.SetIdentity(identity);
}

void UnitSimulator::SetInputVoltage(int channel, std::optional<double> volts)
{
    std::unique_lock lock(mutex_);
    model_.SetInputVoltage(channel, volts);
}

void UnitSimulator::SetTemperature(std::optional<double> celsius)
{
    std::unique_lock lock(mutex_);
    model_.SetTemperature(celsius);
}

void UnitSimulator::SetThermometerReply(std::optional<std::array<std::uint8_t, 4>> bytes)
{
    std::unique_lock lock(mutex_);
    model_.SetThermometerReply(bytes);
}

void UnitSimulator::SetTempco(int channel, double microvoltsPerDegree)
{
    std::unique_lock lock(mutex_);
    model_.SetTempco(channel, microvoltsPerDegree);
}

void UnitSimulator::BehaveAsConverter()
{
    std::unique_lock lock(mutex_);
    model_.converter().SetTimed(true);
    model_.converter().SetNoise(1, std::nullopt);
    model_.converter().SetNoise(2, std::nullopt);
}

void UnitSimulator::SetTimedConversions(bool timed)
{
    std::unique_lock lock(mutex_);
    model_.converter().SetTimed(timed);
}

void UnitSimulator::SetNoise(int channel, std::optional<double> microvolts)
{
    std::unique_lock lock(mutex_);
    model_.converter().SetNoise(channel, microvolts);
}

void UnitSimulator::SetSeed(std::uint64_t seed)
{
    std::unique_lock lock(mutex_);
    seed_ = seed;
    model_.SetSeed(seed);
    // The fault generator follows the new seed as well, unless the random faults carry a seed of
    // their own.
    rng_.seed(random_.seed.value_or(FaultSeed(seed)));
}

std::uint64_t UnitSimulator::Seed() const
{
    std::unique_lock lock(mutex_);
    return seed_;
}

void UnitSimulator::SetTimeSource(TimeSource source)
{
    std::unique_lock lock(mutex_);
    timeSource_ = std::move(source);
}

double UnitSimulator::Seconds() const
{
    // Called from BuildReply with mutex_ held.
    if (timeSource_)
        return timeSource_();
    return std::chrono::duration<double>(Clock::now() - switchedOn_).count();
}

UnitConfig UnitSimulator::Configuration() const
{
    std::unique_lock lock(mutex_);
    return model_.Configuration();
}

std::optional<UnitConfig> UnitSimulator::LastConfigurationReceived() const
{
    std::unique_lock lock(mutex_);
    return model_.LastConfigurationReceived();
}

std::uint32_t UnitSimulator::LastCode(int channel) const
{
    std::unique_lock lock(mutex_);
    return model_.LastCode(channel);
}

std::array<std::uint8_t, 4> UnitSimulator::LastThermometer() const
{
    std::unique_lock lock(mutex_);
    return model_.LastThermometer();
}

std::vector<std::uint8_t> UnitSimulator::LastReply() const
{
    std::unique_lock lock(mutex_);
    return lastReply_;
}

std::vector<std::string> UnitSimulator::Log() const
{
    std::unique_lock lock(mutex_);
    return {log_.begin(), log_.end()};
}

std::vector<ReceivedFrame> UnitSimulator::Frames() const
{
    std::unique_lock lock(mutex_);
    return {frames_.begin(), frames_.end()};
}

void UnitSimulator::ClearLog()
{
    std::unique_lock lock(mutex_);
    log_.clear();
    frames_.clear();
    framesReceived_ = 0;
}

void UnitSimulator::SetLogCapacity(std::size_t frames)
{
    std::unique_lock lock(mutex_);
    logCapacity_ = frames;
    // Both deques drop their oldest entries together, so they always have the same length.
    while (log_.size() > logCapacity_) {
        log_.pop_front();
        frames_.pop_front();
    }
}

std::size_t UnitSimulator::FramesReceived() const
{
    std::unique_lock lock(mutex_);
    return framesReceived_;
}

// Runs with mutex_ held. framesReceived_ rises even when nothing is kept; at capacity 1000, frame
// 1001 pushes out the oldest.
void UnitSimulator::KeepFrame(const wsp32::Frame &request, const std::string &line)
{
    ++framesReceived_;
    if (logCapacity_ == 0)
        return;
    if (log_.size() >= logCapacity_) {
        log_.pop_front();
        frames_.pop_front();
    }
    log_.push_back(line);
    frames_.push_back(
        {request.addr, request.cmd, {request.Payload().begin(), request.Payload().end()}});
}

Result<void> UnitSimulator::SetLogFile(const std::string &path)
{
    std::unique_lock lock(mutex_);
    logFile_.close();
    if (path.empty())
        return {};
    // Clears error flags left by an earlier failed open; otherwise the new stream would stay in a
    // failed state.
    logFile_.clear();
    logFile_.open(path, std::ios::out | std::ios::trunc);
    if (!logFile_.is_open())
        return Fail("cannot be opened for writing");
    return {};
}

std::size_t UnitSimulator::RepliesSent() const
{
    std::unique_lock lock(mutex_);
    return repliesSent_;
}

bool UnitSimulator::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // Checks the count before waiting, so it returns true at once if the count is already reached
    // and false on timeout; HandleRequest notifies after each frame.
    return changed_.wait_for(lock, timeout, [&] { return framesReceived_ >= count; });
}

void UnitSimulator::Wake()
{
    const char byte = 1;
    // The byte's value is ignored; if the pipe is full, a byte is already pending and poll will
    // wake anyway.
    [[maybe_unused]] const auto written = ::write(wakePipe_[1], &byte, 1);
}

Result<void> UnitSimulator::OpenDevice()
{
    if (auto opened = terminal_.Open(); !opened)
        return opened;
    // If publishing fails, the terminal is closed, so the device is opened in full or not at all.
    if (auto published = link_.Publish(portName_, terminal_.SlavePath()); !published) {
        terminal_.Close();
        return published;
    }
    // devicePath_ is set only after both steps succeed, which makes IsPresent true only then;
    // resetting the decoder drops any partial frame left from the previous terminal.
    devicePath_ = terminal_.SlavePath();
    decoder_.Reset();
    return {};
}

void UnitSimulator::CloseDevice()
{
    link_.Remove();
    terminal_.Close();
    devicePath_.clear();
    decoder_.Reset();
}

bool UnitSimulator::ServeControl(std::unique_lock<std::mutex> &)
{
    // Returning false ends Run.
    if (stopRequested_)
        return false;
    // Vanish is served before reappear, so if both are pending in one pass the device is closed
    // and then reopened.
    if (vanishRequested_) {
        CloseDevice();
        vanishRequested_ = false;
        changed_.notify_all();
    }
    if (reappearRequested_) {
        reappearResult_ = OpenDevice();
        reappearRequested_ = false;
        changed_.notify_all();
    }
    return true;
}

void UnitSimulator::Run()
{
#if defined(__linux__)
    // Wake-ups for paced bytes are due to the microsecond; the default timer
    // slack of 50 us would add up over a reply.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    for (;;) {
        int master = -1;
        {
            std::unique_lock lock(mutex_);
            if (!ServeControl(lock))
                return;
            // The master descriptor is read under the lock; after a vanish it is -1, and only the
            // pipe is polled.
            master = terminal_.MasterFd();
        }
        pollfd fds[2] = {{wakePipe_[0], POLLIN, 0}, {master, POLLIN, 0}};
        const nfds_t count = master >= 0 ? 2 : 1;
        // On a poll error such as EINTR, the loop goes round again and serves control requests
        // first.
        if (::poll(fds, count, -1) < 0)
            continue;
        if ((fds[0].revents & POLLIN) != 0) {
            char drain[64];
            // Reads until a read fails (EAGAIN on the non-blocking pipe), so the next poll blocks
            // again.
            while (::read(wakePipe_[0], drain, sizeof drain) > 0) { }
        }
        // On a hang-up or error, ReadRequests reads 0 or -1 and returns without doing anything.
        if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            ReadRequests();
    }
}

void UnitSimulator::ReadRequests()
{
    std::uint8_t chunk[256];
    // Reads at most 256 bytes per wake-up; the rest waits for the next poll.
    const ssize_t got = ::read(terminal_.MasterFd(), chunk, sizeof chunk);
    if (got <= 0)
        return;
    // Every frame in this chunk shares one arrival time, so pacing is measured from the read, not
    // from each frame's last byte.
    const Clock::time_point arrival = Clock::now();
    for (ssize_t i = 0; i < got; ++i) {
        // Push may complete a frame; Next returns any further frames the decoder already holds.
        for (auto frame = decoder_.Push(chunk[i]); frame; frame = decoder_.Next()) {
            HandleRequest(*frame, arrival);
            std::unique_lock lock(mutex_);
            // Once a control request is pending, the rest of the chunk is not decoded, so the loop
            // in Run can serve the request.
            if (stopRequested_ || vanishRequested_ || reappearRequested_)
                return;
        }
    }
}

void UnitSimulator::HandleRequest(const wsp32::Frame &request, Clock::time_point arrival)
{
    LineFaults faults;
    std::vector<std::uint8_t> bytes;
    {
        std::unique_lock lock(mutex_);
        // Frames are logged and counted before the address check, so frames sent to other
        // addresses also appear in the log.
        const std::string line = FrameLogLine(request);
        KeepFrame(request, line);
        if (logFile_.is_open())
            logFile_ << line << std::endl;
        changed_.notify_all();
        // Works on a copy, so the reply uses the settings of this moment while the lock is
        // released for the waits and writes below.
        faults = faults_;
        if (request.addr != faults.address)
            return;
        bytes = BuildReply(request, faults);
    }
    // The echo goes out at once and unpaced, ahead of any wait.
    if (faults.echoRequests) {
        if (auto echo = wsp32::EncodeFrame(
                wsp32::kRequestStart, request.addr, request.cmd, request.Payload()))
            WriteBytes({echo->Bytes().begin(), echo->Bytes().end()}, false);
    }
    // Holds the reply for the request's own wire time, (overhead + len) byte times; if that came
    // to 10 bytes, the wait would be about 5.2 ms.
    if (faults.pacing && !WaitUntil(arrival + (wsp32::kFrameOverhead + request.len) * kByteTime))
        return;
    // Turnaround counts from now, after the pacing wait, and returns early on a control request.
    if (faults.turnaround.count() > 0 && !WaitUntil(Clock::now() + faults.turnaround))
        return;
    // Empty bytes (silence or a failed encode) and incomplete writes are not counted as replies
    // sent.
    if (bytes.empty() || !WriteBytes(bytes, faults.pacing))
        return;
    std::unique_lock lock(mutex_);
    ++repliesSent_;
    changed_.notify_all();
}

std::vector<std::uint8_t> UnitSimulator::BuildReply(const wsp32::Frame &request, LineFaults &faults)
{
    // An override takes precedence over the random and fixed faults and replaces the whole reply;
    // the address check has already passed.
    if (!overrides_.empty()) {
        std::vector<std::uint8_t> bytes = std::move(overrides_.front());
        overrides_.pop_front();
        lastReply_ = bytes;
        return bytes;
    }
    std::optional<std::uint8_t> randomStatus;
    // Draws happen only when some probability is positive, and always in the same order, so a
    // given seed repeats the same faults; the status value uses an extra draw only when its chance
    // hits.
    if (random_.silence > 0 || random_.status > 0 || random_.wrongEcho > 0 || random_.garbage > 0) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // The OR means a random draw never clears a fault that a setter switched on.
        faults.silent = faults.silent || chance(rng_) < random_.silence;
        if (chance(rng_) < random_.status)
            randomStatus
                = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 255)(rng_));
        faults.wrongEcho = faults.wrongEcho || chance(rng_) < random_.wrongEcho;
        faults.garbage = faults.garbage || chance(rng_) < random_.garbage;
    }
    if (faults.silent)
        return {};
    std::vector<std::uint8_t> payload = model_.Answer(request.cmd, request.Payload(), Seconds());
    // The status is taken to be the first payload byte; replies to Identify keep theirs.
    if (randomStatus && request.cmd != kIdentify && !payload.empty())
        payload[0] = *randomStatus;
    // The cast wraps the echoed command, so command 255 comes back as 0.
    const auto cmd = static_cast<std::uint8_t>(faults.wrongEcho ? request.cmd + 1 : request.cmd);
    const auto frame = wsp32::EncodeFrame(kReplyStartByte, faults.address, cmd, payload);
    if (!frame)
        return {};
    // lastReply_ holds the frame without any noise.
    lastReply_.assign(frame->Bytes().begin(), frame->Bytes().end());
    std::vector<std::uint8_t> bytes;
    // The noise before the reply carries a false start; the noise after it does not.
    if (faults.garbage)
        AppendGarbage(bytes, true);
    bytes.insert(bytes.end(), lastReply_.begin(), lastReply_.end());
    if (faults.garbage)
        AppendGarbage(bytes, false);
    return bytes;
}

void UnitSimulator::AppendGarbage(std::vector<std::uint8_t> &bytes, bool withFalseStart)
{
    // Noise never holds the reply start byte, except in a false start whose
    // LEN no reply may have; so noise can never pass for a reply.
    std::uniform_int_distribution<int> count(1, 6);
    std::uniform_int_distribution<int> value(0, 255);
    auto noise = [&] {
        // Each burst is 1 to 6 bytes.
        const int n = count(rng_);
        for (int i = 0; i < n; ++i) {
            auto byte = static_cast<std::uint8_t>(value(rng_));
            bytes.push_back(byte == kReplyStartByte ? std::uint8_t {0} : byte);
        }
    };
    noise();
    if (withFalseStart) {
        bytes.insert(bytes.end(), {kReplyStartByte, 0x00, 0x06, 0xEE});
        noise();
    }
}

bool UnitSimulator::WaitUntil(Clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    // Returns true once the deadline passes, or false as soon as a stop, vanish or reappear
    // request arrives; wait_until returns the predicate's value.
    return !changed_.wait_until(lock, deadline,
        [this] { return stopRequested_ || vanishRequested_ || reappearRequested_; });
}

bool UnitSimulator::WriteBytes(const std::vector<std::uint8_t> &bytes, bool paced)
{
    const int master = terminal_.MasterFd();
    // After a vanish the master descriptor is -1, so nothing is written and no reply is counted.
    if (master < 0)
        return false;
    if (!paced) {
        // A full pseudo-terminal buffer loses the rest, as a line would.
        return ::write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Byte i leaves at start + (i + 1) byte times, so a 5-byte reply's last byte goes out
        // after about 2.6 ms.
        if (!WaitUntil(start + static_cast<long>(i + 1) * kByteTime))
            return false;
        if (::write(master, &bytes[i], 1) != 1)
            return false;
    }
    return true;
}

} // namespace veltar::sim
