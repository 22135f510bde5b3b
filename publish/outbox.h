#pragma once

#include "wake_pipe.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace veltar::publish {

// How publishing stands, for the sidecar and the live line.
struct PublisherCounters
{
    long long published = 0; // rows handed to the broker connection
    long long acknowledged = 0; // rows the broker acknowledged
    long long dropped = 0; // the oldest past the queue's bound, and rows left at a stop
    long long queued = 0; // rows waiting to be handed over
    bool connected = false;
};

// What the recording hands the network thread, and what that thread reports
// back. The recording's side only takes a short lock: it never waits for
// the network. Past the bound the oldest waiting row is dropped and counted.
class Outbox
{
public:
    explicit Outbox(std::size_t limit);

    // The recording's side.
    void PushRow(std::string row);
    void SetInfo(std::string json);
    void RequestStop();
    PublisherCounters Counters() const;
    // The last reason the broker could not be reached; empty once connected.
    std::string Problem() const;
    // Why the broker refused this recorder (its login or its certificate)
    // before it was ever connected; empty when it did not.
    std::string Refusal() const;

    // The network thread's side.
    int WakeHandle() const { return wake_.ReadEnd(); }
    void ClearWake() { wake_.Drain(); }
    bool StopRequested() const;
    std::optional<std::string> TakeRow();
    // A taken row that could not be handed over goes back to the front.
    void PutBack(std::string row);
    bool HasRows() const;
    // The info, when it changed since it was last taken (or `again`).
    std::optional<std::string> TakeInfo(bool again);
    void CountPublished();
    void CountAcknowledged();
    void CountDropped(long long rows);
    // Drops every waiting row, counted; at the end of a stop.
    void DropWaiting();
    void SetConnected(bool connected);
    void SetProblem(std::string text);
    void SetRefusal(std::string text);

private:
    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::deque<std::string> rows_;
    std::string info_;
    bool infoChanged_ = false;
    bool stop_ = false;
    PublisherCounters counters_;
    std::string problem_;
    std::string refusal_;
    WakePipe wake_;
};

} // namespace veltar::publish
