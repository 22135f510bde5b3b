#pragma once

#include "outbox.h"
#include "publisher_settings.h"
#include "result.h"

#include <memory>
#include <string>
#include <thread>

namespace veltar::publish {

class BrokerLink;

// Publishes rows to an MQTT broker from a network thread of its own:
// PREFIX/rows gets each row at QoS 1 in order, PREFIX/status is retained
// "online" while connected and "offline" after a clean stop (and as the last
// will, when the connection is lost), PREFIX/info is the retained info.
// Nothing here waits for the network: while the broker is away rows wait in
// a bounded queue, the oldest dropped and counted past the bound.
class MqttPublisher
{
public:
    // Sets the client up and starts the network thread, which connects on
    // its own. Fails when the client cannot be set up.
    static Result<std::unique_ptr<MqttPublisher>> Start(const PublisherSettings &settings);
    // Stops as Stop() does.
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher &) = delete;
    MqttPublisher &operator=(const MqttPublisher &) = delete;

    // One row's JSON for PREFIX/rows. Never blocks on the network.
    void Publish(std::string row);
    // The JSON for the retained PREFIX/info, sent now and at each connection.
    void SetInfo(std::string json);

    PublisherCounters Counters() const { return outbox_.Counters(); }
    // The last reason the broker could not be reached; empty while connected.
    std::string Problem() const { return outbox_.Problem(); }
    // A refused login or a certificate that does not verify, before the
    // broker ever accepted this client: publishing has given up. Empty else.
    std::string Refusal() const { return outbox_.Refusal(); }

    // Gives the rows still waiting up to the drain limit to reach the
    // broker (counting what is left as dropped), says "offline", disconnects
    // and ends the thread. Later calls do nothing.
    void Stop();

private:
    explicit MqttPublisher(const PublisherSettings &settings);

    Outbox outbox_;
    std::unique_ptr<BrokerLink> link_;
    std::thread thread_;
};

} // namespace veltar::publish
