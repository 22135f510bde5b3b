#pragma once

// How tick values are written: the unit, the decimals and, for a spread that
// is tiny beside its level, a common offset the ticks are counted from.

#include <QString>

namespace veltar::plot {

struct ValueFormat
{
    double offset = 0; // subtracted from a value before it is scaled
    double scale = 1; // written value = (value - offset) × scale
    QString unit; // the unit of the written values ("мкВ")
    int decimals = 0;
    QString offsetText; // the offset with its unit ("2.500000 В"); empty: none
    bool scientific = false; // absurd magnitudes (a damaged file): "1.5e+300"

    bool operator==(const ValueFormat &) const = default;
};

// The format of a volts axis over [low, high] with ticks every step: V, mV or
// µV by the size of the written values, and an offset when the values would
// otherwise need more than four significant digits to tell ticks apart.
ValueFormat VoltsFormat(double low, double high, double step);

// The same for a quantity with one unit (°C): the unit never changes.
ValueFormat FixedUnitFormat(double low, double high, double step, const QString &unit);

// A tick's text: "2.5", "−0.4", and "+0.4" beside an offset ("0" stays bare).
QString FormatTick(double value, const ValueFormat &format);

struct TimeFormat
{
    enum class Style { Seconds, MinutesSeconds, HoursMinutesSeconds };
    Style style = Style::Seconds;
    int decimals = 0; // of the seconds

    bool operator==(const TimeFormat &) const = default;
};

// Seconds under a minute, m:ss under an hour, h:mm:ss beyond, judged by the
// largest magnitude written; decimals of the seconds from the step.
TimeFormat TimeFormatFor(double low, double high, double step);

// "12.5", "3:05", "1:02:03.5"; negative times get a leading minus.
QString FormatTime(double seconds, const TimeFormat &format);

// The unit for the time axis title ("с", "мин:с", "ч:мин:с").
QString TimeUnit(const TimeFormat &format);

} // namespace veltar::plot
