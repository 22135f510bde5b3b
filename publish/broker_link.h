#pragma once

#include "outbox.h"
#include "publisher_settings.h"
#include "result.h"

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

struct mosquitto;

namespace veltar::publish {

// The connection to the broker, run on the publisher's network thread and
// only there: connects and reconnects with a growing pause, hands the rows
// of the outbox to the broker at QoS 1 in order (a bounded number awaiting
// acknowledgement at a time), keeps the retained status and info, and at a
// stop drains what is waiting for at most the drain limit.
class BrokerLink
{
public:
    // Fails when the client cannot be set up (a TLS file that cannot be
    // read, the library out of memory).
    static Result<std::unique_ptr<BrokerLink>> Create(
        const PublisherSettings &settings, Outbox &outbox);
    ~BrokerLink();
    BrokerLink(const BrokerLink &) = delete;
    BrokerLink &operator=(const BrokerLink &) = delete;

    // Runs until a stop was asked for and has been carried out.
    void Run();

private:
    using Clock = std::chrono::steady_clock;
    enum class State { Idle, Connecting, Connected, Closing };

    BrokerLink(const PublisherSettings &settings, Outbox &outbox);
    Result<void> Configure();
    Result<void> ConfigureTls();
    void Attempt();
    void Feed();
    void FeedStop();
    void Wait();
    void Service();
    void Lost(int code, int systemError);
    bool Finished() const;
    void Finish();

    static void OnConnect(mosquitto *, void *self, int code);
    static void OnPublish(mosquitto *, void *self, int messageId);
    static void OnLog(mosquitto *, void *self, int level, const char *text);
    void Connected(int code);
    void Acknowledged(int messageId);

    const PublisherSettings settings_;
    Outbox &outbox_;
    mosquitto *client_ = nullptr;
    const std::string rowsTopic_;
    const std::string statusTopic_;
    const std::string infoTopic_;
    State state_ = State::Idle;
    bool everConnected_ = false;
    bool refused_ = false;
    bool everAttempted_ = false;
    Clock::time_point nextAttempt_;
    std::chrono::milliseconds retry_;
    std::optional<Clock::time_point> stopDeadline_;
    std::set<int> rowsInFlight_;
    std::optional<int> offlineId_;
    bool offlineAcknowledged_ = false;
    std::string tlsError_; // the library's last TLS error, for the reason
    std::string refusal_; // the broker's refusal of the current attempt
};

} // namespace veltar::publish
