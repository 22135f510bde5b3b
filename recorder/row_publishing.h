#pragma once

#include "mqtt_publisher.h"
#include "recorder_options.h"
#include "recording_listener.h"
#include "result.h"
#include "row_json.h"

#include <memory>
#include <string>

namespace veltar::recorder {

// What the publisher is given for veltar-log's options: the URL, the client
// id (by default veltar-log-HOST-PORT), the keep-alive and queue bound, and
// the password from --mqtt-password-file, else VELTAR_MQTT_PASSWORD, else
// the service manager's credential "mqtt-password" (an empty one is none).
// Fails with one line when the password file cannot be read.
Result<publish::PublisherSettings> PublisherSettingsFor(const RecorderOptions &options);

// Hands the recording's rows to an MQTT publisher as JSON, with the same
// columns and text as the CSV, written or not (a full disk stops the file,
// not the stream), and the recording's sidecar as the retained info. Each
// call only queues: the tick never waits on the network.
class RowPublishing final : public record::RecordingListener
{
public:
    explicit RowPublishing(std::unique_ptr<publish::MqttPublisher> publisher);

    void InfoChanged(const record::SidecarInfo &info) override;
    void RowWritten(const record::TickRow &row, std::string_view line) override;
    void RowNotWritten(const record::TickRow &row, std::string_view line) override;

    publish::MqttPublisher &Publisher() { return *publisher_; }
    // The sidecar's mqtt object as things stand.
    record::SidecarMqtt Sidecar(const std::string &url) const;
    // For the live line: "mqtt 120 acked, 3 queued" and the like.
    std::string LiveText() const;
    // Rows handed on that the recording could not write to its file.
    long long NotWritten() const { return notWritten_; }

private:
    void Publish(std::string_view line);

    std::unique_ptr<publish::MqttPublisher> publisher_;
    publish::RowJson json_;
    long long notWritten_ = 0;
};

} // namespace veltar::recorder
