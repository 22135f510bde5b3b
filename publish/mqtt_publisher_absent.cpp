// The publisher of a build without an MQTT client library: it never starts,
// and says why in one line. The rest of MqttPublisher is here only so that
// the program links; with no publisher ever made, none of it runs.
#include "mqtt_publisher.h"

namespace veltar::publish {

// The connection class of the full build; this build has no connection.
class BrokerLink
{
};

MqttPublisher::MqttPublisher(const PublisherSettings &settings)
    : outbox_(settings.queueLimit)
{ }

Result<std::unique_ptr<MqttPublisher>> MqttPublisher::Start(const PublisherSettings &)
{
    return Fail("this build cannot publish (it was made without an MQTT client library)");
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
    link_.reset();
}

} // namespace veltar::publish
