#pragma once

// A subscriber for tests: connects to a broker on 127.0.0.1, subscribes to
// one topic filter at QoS 1 and keeps every message it receives, on the
// library's own network thread. With a client id and `persistent`, the
// broker keeps what arrives for it while it is away (a broker restart).
//
//   MqttSubscriber rows(broker.Port(), "lab/bench1/#");
//   ASSERT_TRUE(rows.WaitUntil([&] { return rows.Count("lab/bench1/rows") >= 10; }));

#include <mosquitto.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace veltar::testing {

struct MqttMessage
{
    std::string topic;
    std::string payload;
    bool retained = false;
    std::chrono::steady_clock::time_point arrived; // when this process got it
};

class MqttSubscriber
{
public:
    MqttSubscriber(int port, std::string filter, std::string clientId = {}, bool persistent = false)
        : filter_(std::move(filter))
    {
        mosquitto_lib_init();
        client_ = mosquitto_new(clientId.empty() ? nullptr : clientId.c_str(), !persistent, this);
        mosquitto_connect_callback_set(client_, &MqttSubscriber::OnConnect);
        mosquitto_message_callback_set(client_, &MqttSubscriber::OnMessage);
        mosquitto_subscribe_callback_set(client_, &MqttSubscriber::OnSubscribe);
        mosquitto_reconnect_delay_set(client_, 1, 1, false);
        mosquitto_connect_async(client_, "127.0.0.1", port, 10);
        mosquitto_loop_start(client_);
    }
    ~MqttSubscriber()
    {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }
    MqttSubscriber(const MqttSubscriber &) = delete;
    MqttSubscriber &operator=(const MqttSubscriber &) = delete;

    // Waits until `done` holds (checked at each message) or `limit` passes.
    bool WaitUntil(const std::function<bool()> &done,
        std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] {
            lock.unlock();
            const bool result = done();
            lock.lock();
            return result;
        });
    }
    bool WaitSubscribed(std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return subscribed_; });
    }

    std::vector<MqttMessage> Messages() const
    {
        const std::lock_guard lock(mutex_);
        return messages_;
    }
    // The payloads received on `topic`, in order of arrival.
    std::vector<std::string> Payloads(const std::string &topic) const
    {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> payloads;
        for (const MqttMessage &message : messages_) {
            if (message.topic == topic)
                payloads.push_back(message.payload);
        }
        return payloads;
    }
    std::size_t Count(const std::string &topic) const { return Payloads(topic).size(); }
    // The last payload on `topic`, or empty.
    std::string Last(const std::string &topic) const
    {
        const std::vector<std::string> payloads = Payloads(topic);
        return payloads.empty() ? std::string() : payloads.back();
    }

private:
    static void OnConnect(mosquitto *client, void *self, int code)
    {
        auto *subscriber = static_cast<MqttSubscriber *>(self);
        if (code == 0)
            mosquitto_subscribe(client, nullptr, subscriber->filter_.c_str(), 1);
    }
    static void OnSubscribe(mosquitto *, void *self, int, int, const int *)
    {
        auto *subscriber = static_cast<MqttSubscriber *>(self);
        const std::lock_guard lock(subscriber->mutex_);
        subscriber->subscribed_ = true;
        subscriber->changed_.notify_all();
    }
    static void OnMessage(mosquitto *, void *self, const mosquitto_message *message)
    {
        auto *subscriber = static_cast<MqttSubscriber *>(self);
        const std::lock_guard lock(subscriber->mutex_);
        subscriber->messages_.push_back({message->topic,
            std::string(static_cast<const char *>(message->payload),
                static_cast<std::size_t>(message->payloadlen)),
            message->retain, std::chrono::steady_clock::now()});
        subscriber->changed_.notify_all();
    }

    std::string filter_;
    mosquitto *client_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<MqttMessage> messages_;
    bool subscribed_ = false;
};

// What arrived, with the copies a resend after a lost connection may bring
// left out (QoS 1 delivers at least once).
inline std::vector<std::string> FirstArrivals(const std::vector<std::string> &payloads)
{
    std::set<std::string> seen;
    std::vector<std::string> first;
    for (const std::string &payload : payloads) {
        if (seen.insert(payload).second)
            first.push_back(payload);
    }
    return first;
}

} // namespace veltar::testing
