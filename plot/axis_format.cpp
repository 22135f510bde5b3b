#include "axis_format.h"

#include "chart_texts.h"

#include <algorithm>
#include <cmath>

namespace veltar::plot {

namespace {

// Written values up to this many steps from zero read without an offset.
constexpr double MaxStepsWithoutOffset = 1e4;
// Written values this large are not readings; they are shown in exponent form
// rather than as a long row of digits.
constexpr double MaxPlainValue = 1e6;
// Beyond this many seconds a clock reading would overflow its integers.
constexpr double MaxClockSeconds = 1e12;

const QChar MinusSign(0x2212);

// Decimals enough to write multiples of step exactly (step is 1, 2 or 5 × 10^k).
int DecimalsFor(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 12);
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The offset a spread this narrow around this level is counted from, or 0: a
// round value near the middle, a multiple of the power of ten that covers the
// spread, so its own text is short.
double OffsetFor(double low, double high, double step)
{
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    if (!(step > 0) || magnitude / step < MaxStepsWithoutOffset)
        return 0;
    const double power = std::pow(10.0, std::ceil(std::log10(std::max(high - low, step))));
    return std::round((low + high) / 2 / power) * power;
}

int OffsetDecimals(double low, double high, double step)
{
    return DecimalsFor(std::pow(10.0, std::ceil(std::log10(std::max(high - low, step)))));
}

} // namespace

ValueFormat VoltsFormat(double low, double high, double step)
{
    ValueFormat format;
    format.offset = OffsetFor(low, high, step);
    if (format.offset != 0)
        format.offsetText = Fixed(format.offset, OffsetDecimals(low, high, step)) + QLatin1Char(' ')
            + texts::Volts();
    const double written
        = std::max(std::fabs(low - format.offset), std::fabs(high - format.offset));
    if (written >= 1) {
        format.unit = texts::Volts();
    } else if (written >= 1e-3) {
        format.unit = texts::Millivolts();
        format.scale = 1e3;
    } else {
        format.unit = texts::Microvolts();
        format.scale = 1e6;
    }
    format.decimals = DecimalsFor(step * format.scale);
    format.scientific = !(written < MaxPlainValue);
    return format;
}

ValueFormat FixedUnitFormat(double low, double high, double step, const QString &unit)
{
    ValueFormat format;
    format.unit = unit;
    format.offset = OffsetFor(low, high, step);
    if (format.offset != 0)
        format.offsetText
            = Fixed(format.offset, OffsetDecimals(low, high, step)) + QLatin1Char(' ') + unit;
    format.decimals = DecimalsFor(step);
    format.scientific = !(
        std::max(std::fabs(low - format.offset), std::fabs(high - format.offset)) < MaxPlainValue);
    return format;
}

QString FormatTick(double value, const ValueFormat &format)
{
    const double written = (value - format.offset) * format.scale;
    if (format.scientific)
        return QString::number(written, 'g', 4).replace(QLatin1Char('-'), MinusSign);
    QString text = Fixed(std::fabs(written), format.decimals);
    // A value that rounds to zero is written "0", never "-0".
    const bool zero = text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size();
    if (zero)
        return text;
    if (written < 0)
        return MinusSign + text;
    if (format.offset != 0)
        return QLatin1Char('+') + text;
    return text;
}

TimeFormat TimeFormatFor(double low, double high, double step)
{
    TimeFormat format;
    const double largest = std::max(std::fabs(low), std::fabs(high));
    if (largest >= 3600)
        format.style = TimeFormat::Style::HoursMinutesSeconds;
    else if (largest >= 60)
        format.style = TimeFormat::Style::MinutesSeconds;
    format.decimals = step < 1 ? DecimalsFor(step) : 0;
    return format;
}

QString FormatTime(double seconds, const TimeFormat &format)
{
    if (!(std::fabs(seconds) < MaxClockSeconds))
        return QString::number(seconds, 'g', 6).replace(QLatin1Char('-'), MinusSign);
    const bool negative = seconds < 0;
    // Round once at the shown precision, then split, so 59.96 s at one
    // decimal reads 1:00.0 and never 0:60.0.
    const double scale = std::pow(10.0, format.decimals);
    const double units = std::round(std::fabs(seconds) * scale);
    const double whole = std::floor(units / scale);
    const double fraction = units - whole * scale;
    QString secondsText = QString::number(static_cast<qlonglong>(whole));
    QString fractionText;
    if (format.decimals > 0)
        fractionText = QLatin1Char('.')
            + QStringLiteral("%1").arg(
                static_cast<qlonglong>(fraction), format.decimals, 10, QLatin1Char('0'));
    const auto total = static_cast<qlonglong>(whole);
    QString text;
    switch (format.style) {
    case TimeFormat::Style::Seconds:
        text = secondsText + fractionText;
        break;
    case TimeFormat::Style::MinutesSeconds:
        text = QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'))
            + fractionText;
        break;
    case TimeFormat::Style::HoursMinutesSeconds:
        text = QStringLiteral("%1:%2:%3")
                   .arg(total / 3600)
                   .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(total % 60, 2, 10, QLatin1Char('0'))
            + fractionText;
        break;
    }
    const bool zero = units == 0;
    return negative && !zero ? MinusSign + text : text;
}

QString TimeUnit(const TimeFormat &format)
{
    switch (format.style) {
    case TimeFormat::Style::Seconds:
        return texts::Seconds();
    case TimeFormat::Style::MinutesSeconds:
        return texts::MinutesSeconds();
    case TimeFormat::Style::HoursMinutesSeconds:
        return texts::HoursMinutesSeconds();
    }
    return texts::Seconds();
}

} // namespace veltar::plot
