/*
 * Gathers the chart's visible strings as inline functions returning QString literals; axis titles
 * join a quantity, a unit and an optional offset, and SaveChart's error texts fill numbered
 * placeholders through QString::arg.
 */
#pragma once

// Every text the chart shows or returns, in one place.

#include <QString>

namespace veltar::plot::texts {

inline QString Channel1()
{
    return QStringLiteral("Канал 1");
}
inline QString Channel2()
{
    return QStringLiteral("Канал 2");
}
inline QString Temperature()
{
    return QStringLiteral("Температура");
}
inline QString ElapsedTime()
{
    return QStringLiteral("Время от начала");
}
inline QString NoData()
{
    return QStringLiteral("Нет данных");
}

// Units.
inline QString Volts()
{
    return QStringLiteral("В");
}
inline QString Millivolts()
{
    return QStringLiteral("мВ");
}
inline QString Microvolts()
{
    return QStringLiteral("мкВ");
}
inline QString Celsius()
{
    return QStringLiteral("°C");
}
inline QString Seconds()
{
    return QStringLiteral("с");
}
inline QString MinutesSeconds()
{
    return QStringLiteral("мин:с");
}
inline QString HoursMinutesSeconds()
{
    return QStringLiteral("ч:мин:с");
}

// "Канал 1, В"; with an offset: "Канал 1, мкВ от 2.500000 В".
inline QString AxisTitle(const QString &quantity, const QString &unit)
{
    // Plain concatenation: an empty unit still leaves the trailing comma and space.
    return quantity + QStringLiteral(", ") + unit;
}
inline QString AxisTitleWithOffset(
    const QString &quantity, const QString &unit, const QString &offset)
{
    // `offset` is appended exactly as given, so its number formatting is up to the caller.
    return AxisTitle(quantity, unit) + QStringLiteral(" от ") + offset;
}

// SaveChart's reasons.
inline QString UnknownFormat(const QString &path)
{
    return QStringLiteral("Неизвестный формат файла \u00ab%1\u00bb: допустимы .svg и .png")
        .arg(path);
}
inline QString BadSize(int width, int height, int limit)
{
    // The chained arg calls fill %1, %2 and %3 in order: width, then height, then limit.
    return QStringLiteral("Недопустимый размер графика %1 \u00d7 %2: допустимо от 1 до %3 точек по "
                          "каждой стороне")
        .arg(width)
        .arg(height)
        .arg(limit);
}
inline QString CannotWrite(const QString &path, const QString &reason)
{
    // The two-string arg overload fills %1 and %2 in one pass, so a % sequence inside the path is
    // never taken for a placeholder.
    return QStringLiteral("Не удалось записать файл \u00ab%1\u00bb: %2").arg(path, reason);
}
inline QString CannotEncode(const QString &path)
{
    return QStringLiteral("Не удалось записать изображение в файл \u00ab%1\u00bb").arg(path);
}

} // namespace veltar::plot::texts
