/*
 * Builds TickRow values for the chart tests: OkRow gives both channels as present readings with a
 * temperature, NoLinkRow gives a row with status NoLink and its message, and the PrintTo overloads
 * let gtest print QString and QStringList values in failure messages.
 */
#pragma once

// Rows for the chart tests.

#include "tick_row.h"

#include <QString>
#include <QStringList>

#include <ostream>

#include <vector>

namespace plottest {

// Sets only present and volts; every other field keeps its default.
inline veltar::record::ChannelValue Reading(double volts)
{
    veltar::record::ChannelValue value;
    value.present = true;
    value.volts = volts;
    return value;
}

// The temperature defaults to 25 degrees; status and message keep their defaults.
inline veltar::record::TickRow OkRow(
    double elapsed, double volts1, double volts2, double celsius = 25.0)
{
    veltar::record::TickRow row;
    row.elapsed = elapsed;
    row.channel1 = Reading(volts1);
    row.channel2 = Reading(volts2);
    row.hasTemperature = true;
    row.temperature = celsius;
    return row;
}

inline veltar::record::TickRow NoLinkRow(double elapsed)
{
    veltar::record::TickRow row;
    row.elapsed = elapsed;
    row.status = veltar::record::RowStatus::NoLink;
    row.message = "Нет связи";
    return row;
}

} // namespace plottest

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
// Items are joined with " | " inside brackets, so an empty list prints [].
inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}
