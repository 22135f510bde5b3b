/*
 * Reads the JSON sidecar beside a recording into a summary and builds a chart title from it. Any
 * failure before the root object is known leaves found false. Once the root object is known,
 * missing or malformed fields just stay empty or unset.
 */
#include "sidecar_summary.h"

#include "sidecar.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace veltar::plot {

namespace {

// A configuration byte written as "0x07".
std::optional<std::uint8_t> HexByte(const QJsonValue &value)
{
    const QString text = value.toString();
    // The lowercase prefix is required exactly: "0X07" or a bare "07" gives nothing.
    if (!text.startsWith(QStringLiteral("0x")))
        return std::nullopt;
    bool ok = false;
    const uint byte = text.mid(2).toUInt(&ok, 16);
    // Values past one byte are refused: "0x1FF" parses as 511 and is rejected.
    if (!ok || byte > 0xFF)
        return std::nullopt;
    return static_cast<std::uint8_t>(byte);
}

} // namespace

SidecarSummary ReadSidecarSummary(const std::filesystem::path &csvPath)
{
    SidecarSummary summary;
    QFile file(QString::fromStdString(record::SidecarPathFor(csvPath).string()));
    // A sidecar is a few kilobytes; anything far larger is not one.
    constexpr qint64 Largest = 1 << 20;
    // An absent file, or one larger than 1 MiB, gives a summary with found false.
    if (!file.open(QIODevice::ReadOnly) || file.size() > Largest)
        return summary;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(Largest));
    if (!document.isObject())
        return summary;
    const QJsonObject root = document.object();
    summary.found = true;
    summary.identity = root.value(QStringLiteral("identity")).toString();
    summary.start = root.value(QStringLiteral("start_utc")).toString();
    const QJsonObject configuration = root.value(QStringLiteral("configuration")).toObject();
    const auto mode = HexByte(configuration.value(QStringLiteral("mode")));
    const auto gain1 = HexByte(configuration.value(QStringLiteral("gain1")));
    const auto gain2 = HexByte(configuration.value(QStringLiteral("gain2")));
    // All three bytes must parse, or config stays unset.
    if (mode && gain1 && gain2)
        summary.config = DeviceConfig {*mode, *gain1, *gain2};
    const QJsonValue thermometer = root.value(QStringLiteral("thermometer"));
    if (thermometer.isBool())
        summary.thermometer = thermometer.toBool();
    return summary;
}

QString ChartTitleOf(const SidecarSummary &sidecar)
{
    const QString identity
        = sidecar.identity.isEmpty() ? QStringLiteral("VELTAR-2T") : sidecar.identity;
    // Without a start, the title is the identity alone.
    return sidecar.start.isEmpty() ? identity : identity + QStringLiteral(", ") + sidecar.start;
}

} // namespace veltar::plot
