/*
 * Connects the recording to the broker: an Outbox carries rows, info and the stop request to a
 * BrokerLink that runs on its own thread.
 */
#include "mqtt_publisher.h"

#include "broker_link.h"

namespace veltar::publish {

MqttPublisher::MqttPublisher(const PublisherSettings &settings)
    : outbox_(settings.queueLimit)
{ }

Result<std::unique_ptr<MqttPublisher>> MqttPublisher::Start(const PublisherSettings &settings)
{
    std::unique_ptr<MqttPublisher> publisher(new MqttPublisher(settings));
    // A negative read end means the wake pipe was never made, so the network thread could never be
    // woken.
    if (publisher->outbox_.WakeHandle() < 0)
        return Fail("no pipe for the network thread");
    Result<std::unique_ptr<BrokerLink>> link = BrokerLink::Create(settings, publisher->outbox_);
    if (!link)
        return std::move(link).TakeError();
    publisher->link_ = std::move(*link);
    publisher->thread_ = std::thread([link = publisher->link_.get()] { link->Run(); });
    return publisher;
}

MqttPublisher::~MqttPublisher()
{
    Stop();
}

void MqttPublisher::Publish(std::string row)
{
    outbox_.PushRow(std::move(row));
}

void MqttPublisher::SetInfo(std::string json)
{
    outbox_.SetInfo(std::move(json));
}

void MqttPublisher::Stop()
{
    if (!thread_.joinable())
        return;
    outbox_.RequestStop();
    // The thread holds only a raw pointer to the link, so it is joined before the link is reset.
    thread_.join();
    link_.reset();
}

} // namespace veltar::publish
