#include "broker_link.h"

#include <mosquitto.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace veltar::publish {

namespace {

using namespace std::chrono_literals;

// Rows handed to the connection and not yet acknowledged, at most. Beyond
// that they wait in the outbox, where the queue's bound applies to them.
constexpr int RowWindow = 64;
// The longest sleep of the network thread: keep-alive pings are sent from it.
constexpr auto LongestWait = 1000ms;

constexpr std::string_view Online = "online";
constexpr std::string_view Offline = "offline";

void InitialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string LibraryText(int code, int systemError)
{
    if (code == MOSQ_ERR_ERRNO)
        return std::strerror(systemError);
    return mosquitto_strerror(code);
}

// "certificate verify failed" from "error:0A000086:SSL routines::certificate verify failed".
std::string OpenSslReason(std::string_view line)
{
    const std::size_t colon = line.rfind(':');
    return std::string(colon == std::string_view::npos ? line : line.substr(colon + 1));
}

} // namespace

BrokerLink::BrokerLink(const PublisherSettings &settings, Outbox &outbox)
    : settings_(settings)
    , outbox_(outbox)
    , rowsTopic_(settings.url.prefix + "/rows")
    , statusTopic_(settings.url.prefix + "/status")
    , infoTopic_(settings.url.prefix + "/info")
    , retry_(settings.firstRetry)
{ }

BrokerLink::~BrokerLink()
{
    if (client_ != nullptr)
        mosquitto_destroy(client_);
}

Result<std::unique_ptr<BrokerLink>> BrokerLink::Create(
    const PublisherSettings &settings, Outbox &outbox)
{
    InitialiseLibrary();
    std::unique_ptr<BrokerLink> link(new BrokerLink(settings, outbox));
    // A persistent session: the broker keeps what it owes this client id
    // across a lost connection, and unacknowledged rows are sent again.
    link->client_ = mosquitto_new(settings.clientId.c_str(), false, link.get());
    if (link->client_ == nullptr)
        return Fail(std::string("the MQTT client cannot be made: ") + std::strerror(errno));
    if (Result<void> configured = link->Configure(); !configured)
        return std::move(configured).TakeError();
    return link;
}

Result<void> BrokerLink::Configure()
{
    mosquitto_connect_callback_set(client_, &BrokerLink::OnConnect);
    mosquitto_publish_callback_set(client_, &BrokerLink::OnPublish);
    mosquitto_log_callback_set(client_, &BrokerLink::OnLog);
    mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(client_, MOSQ_OPT_SEND_MAXIMUM, RowWindow + 4);
    // Rows are small and each should leave at once, not wait for the
    // acknowledgement of the one before.
    mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1);
    const int will = mosquitto_will_set(
        client_, statusTopic_.c_str(), static_cast<int>(Offline.size()), Offline.data(), 1, true);
    if (will != MOSQ_ERR_SUCCESS)
        return Fail(std::string("the last will cannot be set: ") + mosquitto_strerror(will));
    if (!settings_.user.empty()) {
        // A user without a password logs in with the user name alone.
        const char *password = settings_.password.empty() ? nullptr : settings_.password.c_str();
        const int login = mosquitto_username_pw_set(client_, settings_.user.c_str(), password);
        if (login != MOSQ_ERR_SUCCESS)
            return Fail(std::string("the login cannot be set: ") + mosquitto_strerror(login));
    }
    return settings_.url.tls ? ConfigureTls() : Result<void>();
}

Result<void> BrokerLink::ConfigureTls()
{
    const char *certFile = settings_.certFile.empty() ? nullptr : settings_.certFile.c_str();
    const char *keyFile = settings_.keyFile.empty() ? nullptr : settings_.keyFile.c_str();
    if (settings_.caFile.empty()) {
        mosquitto_int_option(client_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        if (certFile == nullptr)
            return {};
    }
    const char *caFile = settings_.caFile.empty() ? nullptr : settings_.caFile.c_str();
    const char *caPath = caFile == nullptr ? "/etc/ssl/certs" : nullptr;
    const int set = mosquitto_tls_set(client_, caFile, caPath, certFile, keyFile, nullptr);
    if (set != MOSQ_ERR_SUCCESS)
        return Fail("the TLS files cannot be used (a CA file, certificate or key that cannot be "
                    "read): "
            + std::string(mosquitto_strerror(set)));
    // The broker's certificate must be made out to the host of the URL.
    mosquitto_tls_insecure_set(client_, false);
    return {};
}

void BrokerLink::OnConnect(mosquitto *, void *self, int code)
{
    static_cast<BrokerLink *>(self)->Connected(code);
}

void BrokerLink::OnPublish(mosquitto *, void *self, int messageId)
{
    static_cast<BrokerLink *>(self)->Acknowledged(messageId);
}

void BrokerLink::OnLog(mosquitto *, void *self, int level, const char *text)
{
    const std::string_view line = text == nullptr ? "" : text;
    if (level == MOSQ_LOG_ERR && line.starts_with("OpenSSL Error"))
        static_cast<BrokerLink *>(self)->tlsError_ = OpenSslReason(line);
}

void BrokerLink::Connected(int code)
{
    if (code != 0) {
        // The library ends the connection after this; Lost() reports it.
        refusal_
            = std::string("the broker refused the login (") + mosquitto_connack_string(code) + ")";
        if (!everConnected_) {
            refused_ = true;
            outbox_.SetRefusal(refusal_);
        }
        return;
    }
    state_ = State::Connected;
    everConnected_ = true;
    retry_ = settings_.firstRetry;
    outbox_.SetConnected(true);
    mosquitto_publish(client_, nullptr, statusTopic_.c_str(), static_cast<int>(Online.size()),
        Online.data(), 1, true);
    if (const std::optional<std::string> info = outbox_.TakeInfo(true)) {
        mosquitto_publish(client_, nullptr, infoTopic_.c_str(), static_cast<int>(info->size()),
            info->data(), 1, true);
    }
}

void BrokerLink::Acknowledged(int messageId)
{
    if (rowsInFlight_.erase(messageId) > 0)
        outbox_.CountAcknowledged();
    else if (offlineId_ == messageId)
        offlineAcknowledged_ = true;
}

} // namespace veltar::publish

namespace veltar::publish {

void BrokerLink::Run()
{
    for (;;) {
        if (!stopDeadline_ && outbox_.StopRequested()) {
            stopDeadline_ = Clock::now() + settings_.drainLimit;
            // Rows are waiting and the broker is away: try it now rather
            // than at the end of the current pause.
            nextAttempt_ = std::min(nextAttempt_, Clock::now());
        }
        if (state_ == State::Idle && !refused_ && Clock::now() >= nextAttempt_
            && (!stopDeadline_ || outbox_.HasRows() || !rowsInFlight_.empty()))
            Attempt();
        if (state_ == State::Connected) {
            Feed();
            if (stopDeadline_)
                FeedStop();
        }
        if (Finished())
            break;
        Wait();
        Service();
    }
    Finish();
}

void BrokerLink::Attempt()
{
    tlsError_.clear();
    refusal_.clear();
    errno = 0;
    const int code = everAttempted_
        ? mosquitto_reconnect_async(client_)
        : mosquitto_connect_bind_async(client_, settings_.url.host.c_str(), settings_.url.port,
            static_cast<int>(settings_.keepAlive.count()), nullptr);
    const int systemError = errno;
    everAttempted_ = true;
    if (code == MOSQ_ERR_SUCCESS) {
        state_ = State::Connecting;
        return;
    }
    Lost(code, systemError);
}

void BrokerLink::Feed()
{
    while (rowsInFlight_.size() < static_cast<std::size_t>(RowWindow)) {
        std::optional<std::string> row = outbox_.TakeRow();
        if (!row)
            break;
        int id = 0;
        const int code = mosquitto_publish(
            client_, &id, rowsTopic_.c_str(), static_cast<int>(row->size()), row->data(), 1, false);
        if (code != MOSQ_ERR_SUCCESS) {
            outbox_.PutBack(std::move(*row));
            return;
        }
        rowsInFlight_.insert(id);
        outbox_.CountPublished();
    }
    if (const std::optional<std::string> info = outbox_.TakeInfo(false)) {
        mosquitto_publish(client_, nullptr, infoTopic_.c_str(), static_cast<int>(info->size()),
            info->data(), 1, true);
    }
}

// Once every row is acknowledged: "offline" (retained), and when that is
// acknowledged too, a clean disconnection, which discards the last will.
void BrokerLink::FeedStop()
{
    if (outbox_.HasRows() || !rowsInFlight_.empty())
        return;
    if (!offlineId_) {
        int id = 0;
        if (mosquitto_publish(client_, &id, statusTopic_.c_str(), static_cast<int>(Offline.size()),
                Offline.data(), 1, true)
            == MOSQ_ERR_SUCCESS)
            offlineId_ = id;
        return;
    }
    if (offlineAcknowledged_) {
        mosquitto_disconnect(client_);
        state_ = State::Closing;
    }
}

void BrokerLink::Wait()
{
    pollfd fds[2] = {{outbox_.WakeHandle(), POLLIN, 0}, {-1, 0, 0}};
    nfds_t count = 1;
    const int socket = mosquitto_socket(client_);
    if (state_ != State::Idle && socket >= 0) {
        const short out = mosquitto_want_write(client_) ? POLLOUT : 0;
        fds[1] = {socket, static_cast<short>(POLLIN | out), 0};
        count = 2;
    }
    const Clock::time_point now = Clock::now();
    Clock::time_point until = now + LongestWait;
    if (state_ == State::Idle && !refused_)
        until = std::min(until, nextAttempt_);
    if (stopDeadline_)
        until = std::min(until, *stopDeadline_);
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    ::poll(fds, count, static_cast<int>(std::max<long long>(0, timeout)));
    if ((fds[0].revents & POLLIN) != 0)
        outbox_.ClearWake();
}

void BrokerLink::Service()
{
    if (state_ == State::Idle)
        return;
    errno = 0;
    const int code = mosquitto_loop(client_, 0, 1);
    const int systemError = errno;
    const bool closed = code != MOSQ_ERR_SUCCESS || mosquitto_socket(client_) < 0;
    if (!closed)
        return;
    if (state_ == State::Closing) {
        state_ = State::Idle;
        outbox_.SetConnected(false);
        return;
    }
    Lost(code, systemError);
}

// The connection ended or could not be made: the reason is kept for the
// caller, and the next attempt waits a pause that doubles up to the longest.
void BrokerLink::Lost(int code, int systemError)
{
    const bool wasConnected = state_ == State::Connected;
    state_ = State::Idle;
    outbox_.SetConnected(false);
    std::string reason = refusal_;
    if (reason.empty() && code == MOSQ_ERR_TLS) {
        const bool unverified = tlsError_.find("certificate verify failed") != std::string::npos;
        reason = unverified ? "the broker's certificate does not verify (" + tlsError_
                + "): not signed by the trusted CA, or not made out to " + settings_.url.host
                            : "the TLS handshake with the broker failed ("
                + (tlsError_.empty() ? std::string(mosquitto_strerror(code)) : tlsError_) + ")";
        if (!everConnected_) {
            refused_ = true;
            outbox_.SetRefusal(reason);
        }
    }
    if (reason.empty()) {
        reason = (wasConnected ? "the connection to the broker was lost: "
                               : "the broker cannot be reached: ")
            + LibraryText(code, systemError);
    }
    outbox_.SetProblem(reason);
    nextAttempt_ = Clock::now() + retry_;
    retry_ = std::min(retry_ * 2, settings_.lastRetry);
}

bool BrokerLink::Finished() const
{
    if (!stopDeadline_)
        return false;
    if (Clock::now() >= *stopDeadline_ || refused_)
        return true;
    if (state_ == State::Connected || state_ == State::Closing)
        return false;
    return !outbox_.HasRows() && rowsInFlight_.empty();
}

// What was not acknowledged by the end of the stop is counted as dropped.
// A connection still open is closed without a disconnection, so the broker
// publishes the last will.
void BrokerLink::Finish()
{
    outbox_.CountDropped(static_cast<long long>(rowsInFlight_.size()));
    rowsInFlight_.clear();
    outbox_.DropWaiting();
    outbox_.SetConnected(false);
}

} // namespace veltar::publish
