/*
 * Builds the MQTT publisher's settings from the recorder options and passes the recording's rows
 * and info on to that publisher. PublisherSettingsFor chooses the client id, keep-alive, queue
 * bound and TLS files. Only when a user is given does it look for a password, in a file, the
 * environment or a service credential. RowPublishing listens to the recording: every row, written
 * to the file or not, is turned from its CSV line into JSON and queued. The info goes out once an
 * identity is known. The publisher's counters feed the sidecar and the live line.
 */
#include "row_publishing.h"

#include "csv_fields.h"
#include "csv_format.h"
#include "password_file.h"
#include "sidecar.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace veltar::recorder {

namespace {

std::string HostName()
{
#ifdef _WIN32
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // size starts as the buffer's capacity; on success GetComputerNameA sets it to the name's
    // length.
    DWORD size = sizeof name;
    if (!::GetComputerNameA(name, &size) || name[0] == '\0')
        return "localhost";
#else
    char name[256] = {};
    // Passing one less than the buffer keeps the zero-filled last byte, so the name stays
    // terminated even if it is cut short.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
#endif
    return name;
}

// The password where one is given; none when the user logs in without.
Result<std::string> Password(const RecorderOptions &options)
{
    if (options.mqttPasswordFile) {
        Result<std::string> read = publish::ReadPasswordFile(*options.mqttPasswordFile);
        if (!read)
            return Fail(
                "--mqtt-password-file " + *options.mqttPasswordFile + ": " + read.Message());
        return read;
    }
    if (const char *password = std::getenv("VELTAR_MQTT_PASSWORD"))
        return std::string(password);
    // A service's credential, where the service manager passes one.
    if (const char *credentials = std::getenv("CREDENTIALS_DIRECTORY")) {
        const std::filesystem::path file = std::filesystem::path(credentials) / "mqtt-password";
        std::error_code code;
        // A credential file that is missing or unreadable is passed over without a message, unlike
        // --mqtt-password-file, which fails the run.
        if (std::filesystem::is_regular_file(file, code)) {
            Result<std::string> read = publish::ReadPasswordFile(file);
            if (read)
                return read;
        }
    }
    // The empty string stands for no password.
    return std::string();
}

} // namespace

Result<publish::PublisherSettings> PublisherSettingsFor(const RecorderOptions &options)
{
    publish::PublisherSettings settings;
    settings.url = *options.mqtt;
    // The default joins host and port: for example, host lab1 and port /dev/ttyUSB0 give
    // veltar-log-lab1-/dev/ttyUSB0.
    settings.clientId
        = options.mqttClientId.value_or("veltar-log-" + HostName() + "-" + options.port);
    settings.keepAlive = std::chrono::duration_cast<std::chrono::seconds>(options.mqttKeepAlive);
    settings.queueLimit = static_cast<std::size_t>(options.mqttQueue);
    settings.caFile = options.mqttCaFile.value_or("");
    settings.certFile = options.mqttCert.value_or("");
    settings.keyFile = options.mqttKey.value_or("");
    // A password is looked up only when there is a user; without --mqtt-user, no password reaches
    // the settings.
    if (options.mqttUser) {
        settings.user = *options.mqttUser;
        Result<std::string> password = Password(options);
        if (!password)
            return std::move(password).TakeError();
        settings.password = std::move(*password);
    }
    return settings;
}

// The JSON formatter is built from the CSV header, so its fields follow the CSV's columns.
RowPublishing::RowPublishing(std::unique_ptr<publish::MqttPublisher> publisher)
    : publisher_(std::move(publisher))
    , json_(record::CsvHeader)
{ }

// The info goes out once the unit's identity is known, and again whenever
// it changes.
void RowPublishing::InfoChanged(const record::SidecarInfo &info)
{
    if (info.identityReceived)
        publisher_->SetInfo(record::SidecarJson(info));
}

void RowPublishing::RowWritten(const record::TickRow & /*row*/, std::string_view line)
{
    Publish(line);
}

void RowPublishing::RowNotWritten(const record::TickRow & /*row*/, std::string_view line)
{
    // Counted so that StopBeforeTick's sample count includes rows that reached only the broker.
    ++notWritten_;
    Publish(line);
}

void RowPublishing::Publish(std::string_view line)
{
    // The CSV line is split back into its fields, so the published values are the same text as the
    // file's.
    publisher_->Publish(json_.Format(record::CsvFields(line)));
}

record::SidecarMqtt RowPublishing::Sidecar(const std::string &url) const
{
    const publish::PublisherCounters counters = publisher_->Counters();
    // The queued count and the connected flag are left out of the sidecar's object.
    return {url, counters.published, counters.acknowledged, counters.dropped};
}

std::string RowPublishing::LiveText() const
{
    const publish::PublisherCounters counters = publisher_->Counters();
    // For example, while disconnected with 120 acknowledged and 3 queued, this gives "mqtt away,
    // 120 acked, 3 queued".
    std::string text = std::string("mqtt ") + (counters.connected ? "" : "away, ")
        + std::to_string(counters.acknowledged) + " acked";
    if (counters.queued > 0)
        text += ", " + std::to_string(counters.queued) + " queued";
    if (counters.dropped > 0)
        text += ", " + std::to_string(counters.dropped) + " dropped";
    return text;
}

} // namespace veltar::recorder
