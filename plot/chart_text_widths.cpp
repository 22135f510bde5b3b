#include "chart_text_widths.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QString>

#include <algorithm>

namespace veltar::plot {

namespace {

// Fonts measured before; a handful at most (a window's size picks its font).
constexpr qsizetype MaxFontsKept = 64;

} // namespace

ChartTextWidths TextWidthsFor(const QFont &font, const QPaintDevice *device)
{
    thread_local QHash<QString, ChartTextWidths> measured;
    const QString key = font.key() + QLatin1Char('@')
        + QString::number(device ? device->logicalDpiX() : 0) + QLatin1Char('x')
        + QString::number(device ? device->logicalDpiY() : 0);
    const auto known = measured.constFind(key);
    if (known != measured.constEnd())
        return *known;
    const QFontMetricsF metrics(font, device);
    ChartTextWidths widths;
    widths.valueLabel = metrics.horizontalAdvance(QStringLiteral("+0000.000"));
    widths.timeLabel = metrics.horizontalAdvance(QStringLiteral("00:00:00.0"));
    widths.clock = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
    for (const QChar c : QStringLiteral("0123456789:.\u2212-e+"))
        widths.timeCharacter = std::max(widths.timeCharacter, metrics.horizontalAdvance(c));
    if (measured.size() >= MaxFontsKept)
        measured.clear();
    measured.insert(key, widths);
    return widths;
}

} // namespace veltar::plot
